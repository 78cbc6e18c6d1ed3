// The window's root: the converter, and the setup screen in its place once the engine turns out
// missing. The converter shows while the engine is still being asked for, so that the window is
// usable at once; what needs the engine waits for it there. A change of language rebuilds the
// screen in the new language; the window's state lives outside the views and survives it. The
// dialogs are not rebuilt: they redraw in place, so the control in use keeps the focus. A fault
// while drawing any of them shows a message in their place rather than a white window.
import { serviceHostOf } from "../app/links";
import type { AppWindow } from "../app/window";
import { Converter } from "./screens/converter";
import { WindowDialogs } from "./dialogs/window-dialogs";
import { FaultBoundary } from "./fault-boundary";
import { useFocusKept } from "./focus-kept";
import { useStore } from "./hooks";
import { SetupScreen } from "./screens/setup-screen";

export function WindowRoot({ win }: { win: AppWindow }) {
  return (
    <FaultBoundary>
      <Screens win={win} />
    </FaultBoundary>
  );
}

function Screens({ win }: { win: AppWindow }) {
  const state = useStore(win.state);
  useFocusKept();
  if (state.engine === "missing") {
    return (
      <SetupScreen
        key={state.language}
        install={win.installEngine}
        serviceHost={serviceHostOf(state.links)}
      />
    );
  }
  return (
    <>
      <Converter key={state.language} win={win} state={state} />
      <WindowDialogs win={win} state={state} />
    </>
  );
}
