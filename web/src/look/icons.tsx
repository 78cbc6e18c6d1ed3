// The line icons every view draws with: a 16 × 16 grid, round strokes 1.4 units wide in the
// current text colour. `play` and `stop` are filled as well.
import type { ComponentChildren } from "preact";

export type IconName =
  | "plus"
  | "minus"
  | "sweep"
  | "play"
  | "stop"
  | "pause"
  | "folder"
  | "check"
  | "alert"
  | "info"
  | "video"
  | "audio"
  | "image"
  | "arrow"
  | "close"
  | "message"
  | "gear";

const SHAPES: Readonly<Record<IconName, ComponentChildren>> = {
  plus: <path d="M8 3v10M3 8h10" />,
  minus: <path d="M3 8h10" />,
  sweep: <path d="M2.5 13.5h11M5.5 11.5 11 2.5M4 11.5h5" />,
  play: <path d="M5 3.2v9.6L12.8 8z" fill="currentColor" />,
  pause: (
    <>
      <rect x="4" y="3.5" width="2.6" height="9" rx="0.8" fill="currentColor" />
      <rect x="9.4" y="3.5" width="2.6" height="9" rx="0.8" fill="currentColor" />
    </>
  ),
  stop: <rect x="3.8" y="3.8" width="8.4" height="8.4" rx="1.2" fill="currentColor" />,
  folder: (
    <path d="M2 4.6c0-.9.7-1.6 1.6-1.6h2.6l1.6 1.6h4.6c.9 0 1.6.7 1.6 1.6v5.2c0 .9-.7 1.6-1.6 1.6H3.6c-.9 0-1.6-.7-1.6-1.6z" />
  ),
  check: <path d="M3 8.6 6.3 11.8 13 4.6" />,
  alert: (
    <>
      <path d="M8 2.3 14.3 13.2H1.7z" />
      <path d="M8 6.4v3.1M8 11.3v.1" />
    </>
  ),
  info: (
    <>
      <circle cx="8" cy="8" r="6" />
      <path d="M8 7.4v3.6M8 5v.1" />
    </>
  ),
  video: (
    <>
      <rect x="1.6" y="4" width="9" height="8" rx="1.6" />
      <path d="M10.6 7.2 14.4 5v6l-3.8-2.2" />
    </>
  ),
  audio: (
    <>
      <path d="M6 12.2V4.3l7-1.6v8" />
      <path d="M6 6.6l7-1.6" />
      <circle cx="4.4" cy="12.2" r="1.6" />
      <circle cx="11.4" cy="10.7" r="1.6" />
    </>
  ),
  image: (
    <>
      <rect x="1.8" y="2.8" width="12.4" height="10.4" rx="1.6" />
      <path d="M2.4 12.2 6 8.4l2.8 2.8 1.8-1.8 3 2.8" />
      <circle cx="10.6" cy="6" r="1.1" />
    </>
  ),
  arrow: <path d="M2.8 8h10.4M9.2 4l4 4-4 4" />,
  close: <path d="M4 4l8 8M12 4l-8 8" />,
  message: (
    <path d="M2.6 4.2c0-.9.7-1.6 1.6-1.6h7.6c.9 0 1.6.7 1.6 1.6v5.6c0 .9-.7 1.6-1.6 1.6H7.2l-3 2.4v-2.4c-.9 0-1.6-.7-1.6-1.6z" />
  ),
  gear: (
    <>
      <circle cx="8" cy="8" r="2" />
      <path d="M8 1.8v1.9M8 12.3v1.9M1.8 8h1.9M12.3 8h1.9M3.6 3.6l1.4 1.4M11 11l1.4 1.4M3.6 12.4 5 11M11 5l1.4-1.4" />
      <circle cx="8" cy="8" r="4.3" />
    </>
  ),
};

export function Icon({ name, size = 16 }: { name: IconName; size?: number }) {
  return (
    <svg
      class="icon"
      width={size}
      height={size}
      viewBox="0 0 16 16"
      fill="none"
      stroke="currentColor"
      stroke-width="1.4"
      stroke-linecap="round"
      stroke-linejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      {SHAPES[name]}
    </svg>
  );
}
