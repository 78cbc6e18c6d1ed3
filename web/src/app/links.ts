// The build's addresses as the shell tells them, and the service's host name that a few messages
// show ("Couldn't reach reelwise.app. …").

/** The build's addresses, empty until the shell has told them. */
export interface Links {
  service: string;
  engineProject: string;
}

export const NO_LINKS: Links = { service: "", engineProject: "" };

// Named in messages until the shell has told the build's own address.
const DEFAULT_SERVICE_HOST = "reelwise.app";

/** "ffmpeg.org" from "https://ffmpeg.org"; the text itself when it is not an address. */
export function hostOf(url: string): string {
  try {
    return new URL(url).host;
  } catch {
    return url;
  }
}

export function serviceHostOf({ service }: Links): string {
  return service === "" ? DEFAULT_SERVICE_HOST : hostOf(service);
}
