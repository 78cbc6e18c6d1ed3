// The app's reporting: the start-up events, and for each finished conversion its usage event and,
// for a failure, one automatic error report per distinct scrubbed error for the life of the
// program. Both privacy switches are read at the moment of sending.
import type { AppReporting } from "../conversion/reporting";
import type { TextStore } from "../text-store";
import { sendFeedback } from "./feedback";
import { firstStart, sendUsageEvent, type EventSender } from "./usage-events";

export interface ReportingDeps extends EventSender {
  store: TextStore;
  errorReports(): boolean;
  // The application version text of the window, possibly empty.
  appVersion(): string;
  // The system details without an error line.
  systemDetails(): string;
}

export const AUTOMATIC_PREFIX = "Automatic error report: ";

export function createAppReporting(deps: ReportingDeps): AppReporting {
  const reported = new Set<string>();
  return {
    startUp() {
      void firstStart(deps, deps.store);
      void sendUsageEvent(deps, "open");
    },
    usageEvent(name, detail, error) {
      void sendUsageEvent(deps, name, detail, error);
    },
    errorReport(scrubbedError) {
      if (!deps.errorReports() || reported.has(scrubbedError)) return;
      reported.add(scrubbedError);
      sendFeedback(
        deps.post,
        {
          type: "bug_report",
          message: AUTOMATIC_PREFIX + scrubbedError,
          email: "",
          version: deps.appVersion(),
          system: deps.systemDetails(),
          automatic: true,
        },
        // Nobody sees an automatic report's failure, so no host name goes into its message.
        "",
      ).catch(() => undefined);
    },
  };
}
