// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, describe, expect, it } from "vitest";
import type { Feedback } from "../../src/service/feedback";
import { FeedbackDialog } from "../../src/views/dialogs/feedback-dialog";
import { mount } from "./render";

const DETAILS =
  "Reelwise 2026.1030.1713\nSystem: linux, X11\nFFmpeg 7.1\nHardware encoders: none\nMode: convert, language: en";

function open(answer: (feedback: Feedback) => Promise<void> = async () => undefined) {
  const sent: Feedback[] = [];
  let closed = 0;
  const root = mount(
    <FeedbackDialog
      request={{ type: "bug_report" }}
      appVersion="2026.1030.1713"
      systemDetails={DETAILS}
      send={(feedback) => {
        sent.push(feedback);
        return answer(feedback);
      }}
      onClose={() => void (closed += 1)}
    />,
  );
  const get = <T extends Element>(selector: string) => root.querySelector<T>(selector)!;
  const type = (selector: string, text: string) =>
    act(() => {
      const field = get<HTMLInputElement>(selector);
      field.value = text;
      field.dispatchEvent(new Event("input", { bubbles: true }));
    });
  const click = (element: Element) => act(() => (element as HTMLElement).click());
  const button = (label: string) =>
    [...root.querySelectorAll("button")].find((each) => each.textContent === label)!;
  const submit = async () => {
    await act(async () => {
      get("form").dispatchEvent(new Event("submit", { bubbles: true, cancelable: true }));
    });
  };
  return { root, sent, get, type, click, button, submit, closed: () => closed };
}

afterEach(() => {
  for (const root of document.body.children) act(() => render(null, root));
  document.body.innerHTML = "";
});

describe("feedback dialog", () => {
  it("opens as a modal dialog on the message, with the type's texts, details included and hidden", () => {
    const { root, get, button } = open();
    const dialog = get('[role="dialog"]');
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(document.getElementById(dialog.getAttribute("aria-labelledby")!)?.textContent).toBe(
      "Report a bug",
    );
    expect(document.activeElement).toBe(get("textarea"));
    expect(get("textarea").getAttribute("placeholder")).toMatch(/^What did you do/);
    expect(button("Report a bug").getAttribute("aria-pressed")).toBe("true");
    expect(get<HTMLInputElement>('input[type="checkbox"]').checked).toBe(true);
    expect(root.querySelector(".feedback-system")).toBeNull();
  });

  it("keeps the send button off until the message holds ten characters without its blanks", () => {
    const { type, button } = open();
    expect(button("Send report").disabled).toBe(true);
    type("textarea", "   123456789   ");
    expect(button("Send report").disabled).toBe(true);
    type("textarea", "   1234567890   ");
    expect(button("Send report").disabled).toBe(false);
  });

  it("switching the type keeps what was written", () => {
    const { get, type, click, button } = open();
    type("textarea", "Please add WebM");
    click(button("Suggest a feature"));
    expect(get<HTMLTextAreaElement>("textarea").value).toBe("Please add WebM");
    expect(get("textarea").getAttribute("placeholder")).toMatch(/^What would make Reelwise/);
    expect(button("Send suggestion")).toBeDefined();
  });

  it("shows the details whether or not they are included, and sends them only when they are", async () => {
    const { root, sent, get, type, click, button, submit } = open();
    click(button("See what is sent"));
    expect(get(".feedback-system").textContent).toBe(DETAILS);
    click(get('input[type="checkbox"]'));
    expect(get(".feedback-system").textContent).toBe(DETAILS);
    click(button("Hide"));
    expect(root.querySelector(".feedback-system")).toBeNull();
    type("textarea", "It stops at 99 percent");
    await submit();
    expect(sent).toEqual([
      {
        type: "bug_report",
        message: "It stops at 99 percent",
        email: "",
        version: "2026.1030.1713",
        system: "",
      },
    ]);
  });

  it("a refusal shows its message and leaves everything editable as it was", async () => {
    const { root, get, type, button, submit } = open(async () => {
      throw new Error("Write at least 10 characters, and check the email address.");
    });
    type("textarea", "It stops at 99 percent");
    type("#feedback-email", "ada@");
    await submit();
    expect(get('[role="alert"]').textContent).toBe(
      "Write at least 10 characters, and check the email address.",
    );
    expect(get<HTMLTextAreaElement>("textarea").value).toBe("It stops at 99 percent");
    expect(get<HTMLInputElement>("#feedback-email").value).toBe("ada@");
    expect(button("Send report").disabled).toBe(false);
    expect(root.querySelector("form")).not.toBeNull();
  });

  it("reads Sending… while the service answers, then thanks with the address and focuses Close", async () => {
    let accept = () => undefined as void;
    const { root, get, type, button, submit } = open(
      () => new Promise<void>((resolve) => (accept = resolve)),
    );
    type("textarea", "It stops at 99 percent");
    type("#feedback-email", "  ada@example.org ");
    await submit();
    expect(button("Sending…").disabled).toBe(true);
    await act(async () => accept());
    expect(get("h2").textContent).toBe("Report sent");
    expect(get("p").textContent).toBe(
      "Thanks. Every message is read, and replies go to ada@example.org.",
    );
    expect(document.activeElement).toBe(button("Close"));
    expect(root.querySelector("form")).toBeNull();
  });

  it("closes on Escape and on a press on the backdrop, never on a press inside", () => {
    const { get, closed } = open();
    act(() => void get("textarea").dispatchEvent(new MouseEvent("mousedown", { bubbles: true })));
    expect(closed()).toBe(0);
    act(
      () =>
        void get(".modal-backdrop").dispatchEvent(new MouseEvent("mousedown", { bubbles: true })),
    );
    expect(closed()).toBe(1);
    act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" })));
    expect(closed()).toBe(2);
  });

  it("keeps Tab inside the dialog", () => {
    const { get, button } = open();
    const tab = (shiftKey: boolean) =>
      act(
        () =>
          void window.dispatchEvent(
            new KeyboardEvent("keydown", { key: "Tab", shiftKey, cancelable: true }),
          ),
      );
    const cancel = button("Cancel");
    get<HTMLTextAreaElement>("textarea").value = "";
    // Send is disabled with an empty message, so Cancel is the last control.
    cancel.focus();
    tab(false);
    expect(document.activeElement).toBe(button("Suggest a feature"));
    tab(true);
    expect(document.activeElement).toBe(cancel);
  });
});
