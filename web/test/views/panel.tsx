// Draws the settings column the way the window does: every change is merged into the record and
// the column is drawn again from it.
import { render } from "preact";
import { act } from "preact/test-utils";
import type { HardwareEncoders } from "../../src/conversion/encoders";
import { noEncoders } from "../../src/conversion/encoders";
import type { Kind } from "../../src/conversion/formats";
import { DEFAULT_SETTINGS, type ConversionSettings } from "../../src/conversion/settings";
import { SettingsColumn } from "../../src/views/settings/settings-column";

export interface PanelOptions {
  kinds?: Kind[];
  encoders?: HardwareEncoders;
  busy?: boolean;
}

export type Panel = ReturnType<typeof drawPanel>;

export function drawPanel(stored: Partial<ConversionSettings> = {}, options: PanelOptions = {}) {
  const container = document.createElement("div");
  document.body.append(container);
  const state = {
    settings: { ...structuredClone(DEFAULT_SETTINGS), ...stored } as ConversionSettings,
    kinds: options.kinds ?? [],
    encoders: options.encoders ?? noEncoders,
    busy: options.busy ?? false,
  };
  const changes: Partial<ConversionSettings>[] = [];
  let folderPicks = 0;

  const draw = () =>
    render(
      <SettingsColumn
        settings={state.settings}
        kinds={new Set(state.kinds)}
        encoders={state.encoders}
        busy={state.busy}
        onChange={(fields) => {
          changes.push(fields);
          state.settings = { ...state.settings, ...fields };
          draw();
        }}
        onPickFolder={() => folderPicks++}
      />,
      container,
    );
  act(draw);

  const all = <T extends Element>(selector: string) => [...container.querySelectorAll<T>(selector)];
  const one = <T extends Element>(selector: string) => {
    const found = container.querySelector<T>(selector);
    if (!found) throw new Error(`nothing matches ${selector}`);
    return found;
  };
  // The control a row's label points at, found through the label's text.
  const rowControl = <T extends HTMLElement>(label: string) => {
    const row = all(".section-content:not([hidden]) .row-setting").find(
      (candidate) => candidate.querySelector(".row-label")?.textContent === label,
    );
    if (!row) throw new Error(`no row ${label}`);
    return row.querySelector<T>("select, input, button")!;
  };

  return {
    container,
    state,
    changes,
    get settings() {
      return state.settings;
    },
    get folderPicks() {
      return folderPicks;
    },
    all,
    one,
    rowControl,
    texts: (selector: string) => all(selector).map((node) => node.textContent),
    rowLabels: () =>
      all(".section-content:not([hidden]) .row-setting").map(
        (row) =>
          row.querySelector(".row-label")!.textContent ||
          row.querySelector(".check-label")?.textContent,
      ),
    redraw(fields: Partial<typeof state>) {
      Object.assign(state, fields);
      act(draw);
    },
    click(element: Element) {
      act(() => (element as HTMLElement).click());
    },
    type(element: HTMLInputElement, text: string) {
      act(() => {
        element.value = text;
        element.dispatchEvent(new Event("input", { bubbles: true }));
      });
    },
    leave(element: HTMLInputElement) {
      act(() => {
        element.dispatchEvent(new Event("blur"));
      });
    },
    choose(select: HTMLSelectElement, value: string) {
      act(() => {
        select.value = value;
        select.dispatchEvent(new Event("change", { bubbles: true }));
      });
    },
    remove() {
      render(null, container);
      container.remove();
    },
  };
}
