// The feedback dialog: a suggestion or a bug report, with an optional address for a reply and the
// system details the user can look at before sending them.
import { useEffect, useRef, useState } from "preact/hooks";
import type { FeedbackRequest } from "../../app/window-state";
import { errorText } from "../../error-text";
import { t } from "../../i18n/translate";
import {
  canSend,
  FEEDBACK_TEXTS,
  MAX_MESSAGE,
  thanksText,
  type Feedback,
  type FeedbackType,
} from "../../service/feedback";
import { Modal } from "./modal";

export interface FeedbackDialogProps {
  request: FeedbackRequest;
  appVersion: string;
  systemDetails: string;
  send(feedback: Feedback): Promise<void>;
  onClose(): void;
}

type Phase = "editing" | "sending" | "sent";

const TYPES: readonly FeedbackType[] = ["suggestion", "bug_report"];

export function FeedbackDialog(props: FeedbackDialogProps) {
  const [type, setType] = useState(props.request.type);
  const [message, setMessage] = useState("");
  const [email, setEmail] = useState("");
  const [include, setInclude] = useState(true);
  const [showDetails, setShowDetails] = useState(false);
  const [phase, setPhase] = useState<Phase>("editing");
  const [error, setError] = useState("");
  // Closing while sending lets the request finish unseen.
  const open = useRef(true);
  useEffect(() => () => void (open.current = false), []);

  async function submit(event: Event) {
    event.preventDefault();
    if (phase !== "editing" || !canSend(message)) return;
    setPhase("sending");
    setError("");
    const system = include ? props.systemDetails : "";
    try {
      await props.send({ type, message, email, version: props.appVersion, system });
      if (open.current) setPhase("sent");
    } catch (failure) {
      if (!open.current) return;
      setPhase("editing");
      setError(errorText(failure));
    }
  }

  const texts = FEEDBACK_TEXTS[type];
  const close = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (phase === "sent") close.current?.focus();
  }, [phase]);

  if (phase === "sent") {
    return (
      <Modal class="feedback-dialog" labelledBy="feedback-title" onClose={props.onClose}>
        <div class="feedback-sent">
          <h2 id="feedback-title" class="dialog-title">
            {t(texts.sent)}
          </h2>
          <p class="muted">{thanksText(email)}</p>
          <div class="dialog-buttons">
            <button type="button" class="btn btn-primary" ref={close} onClick={props.onClose}>
              {t("Close")}
            </button>
          </div>
        </div>
      </Modal>
    );
  }

  return (
    <Modal class="feedback-dialog" labelledBy="feedback-title" onClose={props.onClose}>
      <form onSubmit={submit}>
        <h2 id="feedback-title" class="visually-hidden">
          {t(texts.title)}
        </h2>
        <div class="segmented feedback-types" role="group" aria-label={t("Feedback")}>
          {TYPES.map((each) => (
            <button
              type="button"
              key={each}
              aria-pressed={each === type}
              onClick={() => setType(each)}
            >
              {t(FEEDBACK_TEXTS[each].title)}
            </button>
          ))}
        </div>
        <textarea
          class="feedback-message"
          rows={6}
          maxLength={MAX_MESSAGE}
          placeholder={t(texts.placeholder)}
          aria-label={t(texts.title)}
          value={message}
          data-autofocus
          onInput={(event) => setMessage(event.currentTarget.value)}
        />
        <label class="feedback-email-label muted" for="feedback-email">
          {t("Your email, if you'd like a reply (optional)")}
        </label>
        <input
          id="feedback-email"
          class="field feedback-email"
          type="email"
          placeholder="name@example.com"
          value={email}
          onInput={(event) => setEmail(event.currentTarget.value)}
        />
        <div class="feedback-details">
          <label class="feedback-include">
            <input
              type="checkbox"
              checked={include}
              onChange={(event) => setInclude(event.currentTarget.checked)}
            />
            {t("Include app and system details")}
          </label>
          <button
            type="button"
            class="link-button"
            aria-expanded={showDetails}
            aria-controls="feedback-system"
            onClick={() => setShowDetails(!showDetails)}
          >
            {showDetails ? t("Hide") : t("See what is sent")}
          </button>
        </div>
        {showDetails && (
          <div id="feedback-system" class="feedback-system selectable">
            {props.systemDetails}
          </div>
        )}
        <p class="feedback-no-files muted">{t("No files and no file names are sent.")}</p>
        {error && (
          <p class="feedback-error selectable" role="alert">
            {error}
          </p>
        )}
        <div class="dialog-buttons">
          <button type="button" class="btn btn-bordered" onClick={props.onClose}>
            {t("Cancel")}
          </button>
          <button
            type="submit"
            class="btn btn-primary"
            disabled={phase === "sending" || !canSend(message)}
          >
            {phase === "sending" ? t("Sending…") : t(texts.send)}
          </button>
        </div>
      </form>
    </Modal>
  );
}
