/** The run text under the work area. */
export function Footer({ text }: { text: string }) {
  return (
    <footer class="footer">
      <span aria-live="polite">{text}</span>
    </footer>
  );
}
