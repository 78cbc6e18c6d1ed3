// Keeps the keyboard's place when the control that has it goes away under the user: a button
// that turns disabled, a bar that closes, a screen rebuilt in a new language. The focus then goes
// to the control that took its place (the same id), else to the first of a few sensible controls
// that exists, instead of falling to the page body where the keyboard has nowhere to go.
import { useEffect } from "preact/hooks";

// In order of preference: the file list, the empty list's button, the first usable toolbar
// button, the setup screen's button.
const FALLBACKS = [
  '[role="listbox"]',
  ".empty-list button",
  ".toolbar button:not(:disabled)",
  ".setup button:not(:disabled)",
];

function usable(element: Element | null): element is HTMLElement {
  return (
    element instanceof HTMLElement &&
    element.isConnected &&
    !element.matches(":disabled") &&
    element.closest("[inert]") === null
  );
}

/** Where the focus goes once `lost` can no longer hold it; null when nothing fits. */
export function focusHeir(lost: Element, document: Document): HTMLElement | null {
  const twin = lost.id ? document.getElementById(lost.id) : null;
  if (usable(twin)) return twin;
  for (const selector of FALLBACKS) {
    const candidate = document.querySelector(selector);
    if (usable(candidate)) return candidate;
  }
  return null;
}

export function useFocusKept(): void {
  useEffect(() => {
    let last: Element | null = null;
    const onFocus = (event: FocusEvent) => {
      if (event.target instanceof Element) last = event.target;
    };
    // A dialog puts the focus back itself when it closes; this only steps in when the focused
    // control itself was taken away or switched off.
    const observer = new MutationObserver(() => {
      const focused = document.activeElement;
      if (focused !== null && focused !== document.body) return;
      if (last === null || usable(last)) return;
      focusHeir(last, document)?.focus();
    });
    document.addEventListener("focusin", onFocus);
    observer.observe(document.body, {
      subtree: true,
      childList: true,
      attributes: true,
      attributeFilter: ["disabled", "inert"],
    });
    return () => {
      document.removeEventListener("focusin", onFocus);
      observer.disconnect();
    };
  }, []);
}
