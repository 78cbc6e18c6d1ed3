// The service relay: the page's only way to reach the maker's service.
import { invoke } from "./bridge";

export type ServicePath = "/api/desktop/feedback" | "/api/desktop/event";

/** The service's answer: any status, with its body read as JSON (null when there was none). */
export interface ApiAnswer {
  status: number;
  body: unknown;
}

/** Posts `body` as JSON; rejects when the service could not be reached. */
export function apiPost(path: ServicePath, body: unknown): Promise<ApiAnswer> {
  return invoke<ApiAnswer>("api_post", { path, body });
}
