import { render } from "preact";
import "./style.css";

function Placeholder() {
  return (
    <main class="placeholder">
      <h1>Reelwise</h1>
      <p>Drop videos, audio files or images here.</p>
    </main>
  );
}

const root = document.getElementById("app");
if (root) render(<Placeholder />, root);
