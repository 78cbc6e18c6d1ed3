// Two messages name the service host. Its address is a build setting, so the texts carry a
// {host} placeholder and the views fill it with this name when they show them.
let host = "reelwise.app";

export function serviceHost(): string {
  return host;
}

/** Records the service host name that the running build uses. */
export function setServiceHost(name: string): void {
  host = name;
}
