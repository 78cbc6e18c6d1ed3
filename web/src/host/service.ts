// The service relay: the page's only way to reach the maker's service.
import { invoke } from "./bridge";
import type { ApiAnswer, ServicePath } from "./commands";

/** Posts `body` as JSON; rejects when the service could not be reached. */
export function apiPost(path: ServicePath, body: unknown): Promise<ApiAnswer> {
  return invoke("api_post", { path, body });
}
