// The menu of one file row, opened from the keyboard with Shift+F10 or the Menu key: the row's
// actions as menu items. Arrow keys, Home and End move between them, Enter or Space chooses one,
// and Escape, Tab or a press elsewhere closes the menu; the list then has the focus again.
import { useEffect, useRef } from "preact/hooks";
import { ROW_ACTION_LABELS, type RowAction } from "../../app/row-actions";
import { t } from "../../i18n/translate";

export interface RowMenuProps {
  // The row's file name, which names the menu.
  name: string;
  actions: readonly RowAction[];
  // From the top of the file list.
  top: number;
  onChoose(action: RowAction): void;
  // `refocus` is set when the keyboard closed the menu; a press elsewhere keeps its own focus.
  onClose(refocus: boolean): void;
}

const MOVES: Readonly<Record<string, (at: number, count: number) => number>> = {
  ArrowDown: (at) => at + 1,
  ArrowUp: (at) => at - 1,
  Home: () => 0,
  End: (_, count) => count - 1,
};

export function RowMenu(props: RowMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  useEffect(() => {
    menu.current?.querySelector<HTMLElement>('[role="menuitem"]')?.focus();
  }, []);

  const onKeyDown = (event: KeyboardEvent) => {
    const move = MOVES[event.key];
    if (move) {
      event.preventDefault();
      const items = [...(menu.current?.querySelectorAll<HTMLElement>('[role="menuitem"]') ?? [])];
      const at = items.indexOf(document.activeElement as HTMLElement);
      items[(move(at, items.length) + items.length) % items.length]?.focus();
    } else if (event.key === "Escape" || event.key === "Tab") {
      // The window's Escape would also empty the selection.
      event.preventDefault();
      event.stopPropagation();
      props.onClose(true);
    }
  };
  const onFocusOut = (event: FocusEvent) => {
    if (!(event.relatedTarget instanceof Node && menu.current?.contains(event.relatedTarget)))
      props.onClose(false);
  };

  return (
    <div
      ref={menu}
      class="row-menu"
      role="menu"
      aria-label={props.name}
      style={{ top: `${props.top}px` }}
      onKeyDown={onKeyDown}
      onFocusOut={onFocusOut}
    >
      {props.actions.map((action) => (
        <button
          type="button"
          role="menuitem"
          key={action}
          tabIndex={-1}
          class="row-menu-item"
          onClick={() => props.onChoose(action)}
        >
          {t(ROW_ACTION_LABELS[action])}
        </button>
      ))}
    </div>
  );
}
