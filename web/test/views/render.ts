// Renders a view into a fresh element of the happy-dom document.
import { render, type ComponentChild } from "preact";
import { act } from "preact/test-utils";

export function mount(view: ComponentChild): HTMLElement {
  const root = document.createElement("div");
  document.body.appendChild(root);
  act(() => render(view, root));
  return root;
}

export function texts(root: ParentNode, selector: string): string[] {
  return [...root.querySelectorAll(selector)].map((element) => element.textContent ?? "");
}
