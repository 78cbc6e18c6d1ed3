// The program's release date, read from its version: 2026.1030.1713 was released on 30 October
// 2026 at 17:13 UTC. A version of any other form has no release date.
const DATED = /^(\d{4})\.(\d{3,4})\.(\d{1,4})$/;

export function releaseDate(version: string): Date | null {
  const parts = DATED.exec(version);
  if (!parts) return null;
  const [year, monthDay, hourMinute] = parts.slice(1).map(Number);
  return new Date(
    Date.UTC(
      year,
      Math.floor(monthDay / 100) - 1,
      monthDay % 100,
      Math.floor(hourMinute / 100),
      hourMinute % 100,
    ),
  );
}

/** The date in `language` with the day and year as numbers and the month as a word, in the computer's time zone. */
export function releaseDateText(date: Date, language: string, timeZone?: string): string {
  return new Intl.DateTimeFormat(language, {
    day: "numeric",
    month: "long",
    year: "numeric",
    timeZone,
  }).format(date);
}
