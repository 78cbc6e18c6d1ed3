// The window's root: the spinner while the engine is asked for, the setup screen without an
// engine, the converter otherwise. A change of language rebuilds the screen in the new language;
// the window's state lives outside the views and survives it.
import type { AppWindow } from "../app/window";
import { Converter } from "./converter";
import { useStore } from "./hooks";
import { SetupScreen } from "./setup-screen";
import { Spinner } from "./spinner";

export function App({ win }: { win: AppWindow }) {
  const state = useStore(win.state);
  switch (state.engine) {
    case "checking":
      return <Spinner key={state.language} />;
    case "missing":
      return <SetupScreen key={state.language} install={win.installEngine} />;
    case "ready":
      return <Converter key={state.language} win={win} state={state} />;
  }
}
