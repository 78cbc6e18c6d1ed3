import { render } from "preact";
import { useEffect, useState } from "preact/hooks";
import { appVersion } from "./host/app";
import "./style.css";

// Stands in for the views until they exist.
function Placeholder() {
  const [version, setVersion] = useState("");
  useEffect(() => {
    appVersion().then(setVersion, () => setVersion(""));
  }, []);
  return (
    <main class="placeholder">
      <h1>Reelwise</h1>
      <p>Drop videos, audio files or images here.</p>
      {version && <p class="version">Version {version}</p>}
    </main>
  );
}

const root = document.getElementById("app");
if (root) render(<Placeholder />, root);
