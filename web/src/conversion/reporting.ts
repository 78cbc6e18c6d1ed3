// What a conversion run tells the maker: usage events and automatic error reports. The run only
// announces; whether and how anything is sent (the user's privacy switches, the service) belongs
// to the implementation it is given.

export type ConversionEvent = "conversion_complete" | "conversion_failed";

export interface Reporting {
  usageEvent(name: ConversionEvent, detail: string | null, error: string | null): void;
  errorReport(scrubbedError: string): void;
}

// The reporting the app's queue is given. It sends nothing until sending to the service is
// built; this is the one place to replace.
export const appReporting: Reporting = {
  usageEvent: () => undefined,
  errorReport: () => undefined,
};
