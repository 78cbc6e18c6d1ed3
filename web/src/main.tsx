import { render } from "preact";
import { createAppWindow } from "./app/window";
import { bridgeShell } from "./app/shell";
import { languageApplied } from "./i18n/current";
import { WindowRoot } from "./views/root";
import "./look/look.css";
import "./views/views.css";
import "./views/settings/settings.css";
import "./views/dialogs/dialogs.css";

const shell = bridgeShell();
const win = createAppWindow(shell);
// Shortcuts and drops act on every screen, from the start.
window.addEventListener("keydown", win.onKey);
shell.onFileDrag(win.onDrag);
// A drop nobody takes would make the web view open the file.
for (const type of ["dragover", "drop"])
  window.addEventListener(type, (event) => event.preventDefault());

// Under WebDriver the end-to-end tests and the screenshots reach the window's actions, for example
// to open a dialog in a chosen state.
if (navigator.webdriver) Object.assign(window, { __app: win });

// The window is drawn in its language from the first frame: a language other than English first
// loads its texts.
const root = document.getElementById("app");
void languageApplied().then(() => root && render(<WindowRoot win={win} />, root));
void win.start();
