// The only module that touches the global the host shell injects into the page.
import type { AnswerOf, ArgsOf, CommandName, NoArgs } from "./commands";

interface Bridge {
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): () => void;
}

declare global {
  interface Window {
    __bridge?: Bridge;
  }
}

function bridge(): Bridge {
  const found = window.__bridge;
  if (!found) throw new Error("the host bridge is not available");
  return found;
}

// A command that takes no arguments is called with none.
type ArgsParam<K extends CommandName> = ArgsOf<K> extends NoArgs ? [] : [args: ArgsOf<K>];

/** Calls a host command or shell service; rejects with the host's error text. */
export function invoke<K extends CommandName>(
  name: K,
  ...args: ArgsParam<K>
): Promise<AnswerOf<K>> {
  const [named = {}] = args;
  return bridge().invoke(name, named) as Promise<AnswerOf<K>>;
}

export function listen<T>(event: string, handler: (payload: T) => void): () => void {
  return bridge().listen(event, handler as (payload: unknown) => void);
}
