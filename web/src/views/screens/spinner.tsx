import { t } from "../../i18n/translate";

/** Shown while the engine's state is being asked. */
export function Spinner() {
  return (
    <main class="screen-center">
      <div class="spinner" role="status" aria-busy="true" aria-label={t("Loading…")} />
    </main>
  );
}
