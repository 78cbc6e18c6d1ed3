// Feedback to the maker: the request body, and what each answer of the service means.
import { errorText } from "../error-text";
import type { ApiAnswer, ServicePath } from "../host/commands";
import { mark, t } from "../i18n/translate";

export type FeedbackType = "suggestion" | "bug_report";

/** The service relay as the senders use it; the app passes the host's `api_post`. */
export type Post = (path: ServicePath, body: unknown) => Promise<ApiAnswer>;

export interface Feedback {
  type: FeedbackType;
  message: string;
  email: string;
  version: string;
  system: string;
  automatic?: boolean;
}

/** The shortest message the service accepts, in characters without surrounding blanks. */
export const MIN_MESSAGE = 10;

// Characters as a person counts them: an emoji, a flag or a letter with its accents is one,
// however many UTF-16 units or code points it takes. Made when first needed: setting it up loads
// the system's text-boundary data, which costs the window's start 6-14 ms otherwise.
let characters: Intl.Segmenter | undefined;

// The relay's text when the service took the request and then sent nothing back for the whole
// stall time of the HTTP client: the network works, the service hangs.
const STALLED = /Operation too slow/;

export const MAX_MESSAGE = 5000;

/** What the dialog shows for each type, as keys for `t`. */
export const FEEDBACK_TEXTS: Record<
  FeedbackType,
  { title: string; placeholder: string; send: string; sent: string }
> = {
  suggestion: {
    title: mark("Suggest a feature"),
    placeholder: mark(
      "What would make Reelwise more useful for you? For example a format, an option or a shortcut.",
    ),
    send: mark("Send suggestion"),
    sent: mark("Suggestion sent"),
  },
  bug_report: {
    title: mark("Report a bug"),
    placeholder: mark(
      "What did you do, what happened, and what did you expect? The file type and settings help a lot.",
    ),
    send: mark("Send report"),
    sent: mark("Report sent"),
  },
};

export function feedbackBody(feedback: Feedback): Record<string, unknown> {
  const email = feedback.email.trim();
  return {
    type: feedback.type,
    message: feedback.message.trim(),
    email: email === "" ? null : email,
    version: feedback.version,
    system: feedback.system,
    ...(feedback.automatic ? { automatic: true } : {}),
  };
}

/** Whether the message is long enough to send. */
export function canSend(message: string): boolean {
  return characterCount(message.trim()) >= MIN_MESSAGE;
}

export function characterCount(text: string): number {
  let count = 0;
  characters ??= new Intl.Segmenter(undefined, { granularity: "grapheme" });
  for (const _ of characters.segment(text)) count += 1;
  return count;
}

/**
 * Resolves when the service accepted the feedback (status 200); otherwise rejects with an Error
 * whose message is the text to show, in the current language; the texts for an unreachable
 * service name it by `serviceHost`.
 */
export async function sendFeedback(
  post: Post,
  feedback: Feedback,
  serviceHost: string,
): Promise<void> {
  let answer: ApiAnswer;
  try {
    answer = await post("/api/desktop/feedback", feedbackBody(feedback));
  } catch (error) {
    throw new Error(
      STALLED.test(errorText(error))
        ? noAnswerFailure(serviceHost)
        : feedbackFailure(null, serviceHost),
    );
  }
  if (answer.status !== 200) throw new Error(feedbackFailure(answer.status, serviceHost));
}

/** The message for a refused feedback; `null` when no answer came. */
export function feedbackFailure(status: number | null, serviceHost: string): string {
  switch (status) {
    case null:
      return t("Couldn't reach {host}. Check your internet connection and try again.", {
        host: serviceHost,
      });
    case 422:
      return t("Write at least 10 characters, and check the email address.");
    case 429:
      return t("Too many messages sent. Try again in an hour.");
    default:
      return t("Sending failed (HTTP {status}). Try again later.", { status });
  }
}

function noAnswerFailure(serviceHost: string): string {
  return t("{host} did not answer. Try again later.", { host: serviceHost });
}

/** The thank-you line after sending, naming the address replies go to when one was given. */
export function thanksText(email: string): string {
  const address = email.trim();
  return address === ""
    ? t("Thanks. Every message is read.")
    : t("Thanks. Every message is read, and replies go to {email}.", { email: address });
}
