// The only module that touches the global the host shell injects into the page.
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

export function invoke<T>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  return bridge().invoke(name, args) as Promise<T>;
}

export function listen<T>(event: string, handler: (payload: T) => void): () => void {
  return bridge().listen(event, handler as (payload: unknown) => void);
}
