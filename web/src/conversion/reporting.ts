// What a conversion run tells the maker: usage events and automatic error reports. The run only
// announces; whether and how anything is sent (the user's privacy switches, the service) belongs
// to the implementation it is given.

export type ConversionEvent = "conversion_complete" | "conversion_failed";

export interface Reporting {
  usageEvent(name: ConversionEvent, detail: string | null, error: string | null): void;
  errorReport(scrubbedError: string): void;
}

// What the whole app reports: the queue's events, and at every start-up the first-start check
// followed by the "open" event.
export interface AppReporting extends Reporting {
  startUp(): void;
}
