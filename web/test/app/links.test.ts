import { describe, expect, it } from "vitest";
import { NO_LINKS, hostOf, serviceHostOf } from "../../src/app/links";

describe("links", () => {
  it.each([
    ["https://reelwise.app", "reelwise.app"],
    ["http://127.0.0.1:8123/base", "127.0.0.1:8123"],
    ["not an address", "not an address"],
    ["", ""],
  ])("the host of %j is %j", (url, host) => {
    expect(hostOf(url)).toBe(host);
  });

  it("names the service by its host, and by the product's own until the shell has told it", () => {
    expect(serviceHostOf({ service: "https://service.example", engineProject: "" })).toBe(
      "service.example",
    );
    expect(serviceHostOf(NO_LINKS)).toBe("reelwise.app");
  });
});
