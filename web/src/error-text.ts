// The text of a failure: a rejected host call carries the host's error text as its message.
export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
