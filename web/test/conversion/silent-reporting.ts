import type { Reporting } from "../../src/conversion/reporting";

// For runs whose reports no test looks at.
export const silentReporting: Reporting = {
  usageEvent: () => undefined,
  errorReport: () => undefined,
};
