// Number helpers shared by the settings and the engine arguments.

/** Rounds to the nearest whole number, halves up (12.5 → 13). */
export function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5);
}

export function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

/**
 * A number as the engine reads it: shortest decimal form, never an exponent. Fractions are cut
 * to microseconds, the engine's finest time step, so sums such as 10.3 − 5.1 read 5.2.
 */
export function decimal(value: number): string {
  return String(Number(value.toFixed(6)));
}
