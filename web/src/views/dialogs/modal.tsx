// The frame of a modal dialog: the backdrop, the dialog box announced as modal and labelled by its
// heading, Escape and a press on the backdrop to close, and keyboard focus kept inside. When it
// closes, the focus goes back to the control that opened it.
import type { ComponentChildren } from "preact";
import { useLayoutEffect, useRef } from "preact/hooks";

// The controls the Tab key stops at: a group's other members (tabindex −1) are reached by arrows.
const FOCUSABLE = ["button", "input", "select", "textarea"]
  .map((tag) => `${tag}:not(:disabled):not([tabindex='-1'])`)
  .concat("[tabindex]:not([tabindex='-1'])")
  .join(", ");

export interface ModalProps {
  class: string;
  labelledBy: string;
  onClose(): void;
  children: ComponentChildren;
}

export function Modal(props: ModalProps) {
  const box = useRef<HTMLDivElement>(null);
  const onClose = useRef(props.onClose);
  onClose.current = props.onClose;
  // Taken while the dialog is first drawn: once the window under it turns inert, the control
  // that opened it no longer holds the focus.
  const opener = useRef(document.activeElement).current;

  // Set up as the dialog is put in place, so that a key pressed at once already reaches it.
  useLayoutEffect(() => {
    const first = box.current?.querySelector<HTMLElement>("[data-autofocus]") ?? box.current;
    first?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose.current();
      else if (event.key === "Tab" && box.current) keepTabInside(box.current, event);
    };
    // Focus that lands outside (a click on the backdrop, the page itself) comes back in.
    const onFocus = (event: FocusEvent) => {
      if (box.current && event.target instanceof Node && !box.current.contains(event.target))
        box.current.focus();
    };
    window.addEventListener("keydown", onKey);
    document.addEventListener("focusin", onFocus);
    return () => {
      window.removeEventListener("keydown", onKey);
      document.removeEventListener("focusin", onFocus);
      returnFocus(opener);
    };
  }, []);

  return (
    <div
      class="modal-backdrop"
      onMouseDown={(event) => {
        if (event.target !== event.currentTarget) return;
        // The press would otherwise move the focus to the page once the opener has it back.
        event.preventDefault();
        props.onClose();
      }}
    >
      <div
        ref={box}
        class={`modal ${props.class}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={props.labelledBy}
        tabIndex={-1}
      >
        {props.children}
      </div>
    </div>
  );
}

// The opener, or the control drawn in its place when the window under the dialog was rebuilt
// (after a change of language) and carries the same id.
function returnFocus(opener: Element | null): void {
  const target = opener?.isConnected || !opener?.id ? opener : document.getElementById(opener.id);
  if (target instanceof HTMLElement) target.focus();
}

// Tab from the last control goes to the first, Shift+Tab from the first to the last.
function keepTabInside(box: HTMLElement, event: KeyboardEvent): void {
  const controls = [...box.querySelectorAll<HTMLElement>(FOCUSABLE)];
  if (controls.length === 0) {
    event.preventDefault();
    return;
  }
  const first = controls[0];
  const last = controls[controls.length - 1];
  const at = document.activeElement;
  if (event.shiftKey && (at === first || at === box)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && at === last) {
    event.preventDefault();
    first.focus();
  }
}
