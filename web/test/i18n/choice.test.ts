import { afterEach, describe, expect, it, vi } from "vitest";
import { chooseLanguage, systemLanguageTags } from "../../src/i18n/choice";

describe("chooseLanguage", () => {
  it.each([
    ["system", ["de-DE", "fr-CA", "en-US"], "fr"],
    ["system", ["pt-BR"], "pt"],
    ["system", ["zh-CN"], "en"],
    ["system", [], "en"],
    ["system", ["HI-IN"], "hi"],
    ["system", ["sv"], "sv"],
    ["system", ["in-ID", "id-ID"], "id"],
    ["sv", ["de-DE", "fr-CA"], "sv"],
    ["en", ["fr-FR"], "en"],
    ["de", ["de-DE", "es-MX"], "es"],
    ["de", [], "en"],
    ["FR", ["it-IT"], "it"],
    [42, ["pt-PT"], "pt"],
  ])("preference %j with %j gives %s", (preference, tags, expected) => {
    expect(chooseLanguage(preference, tags)).toBe(expected);
  });
});

describe("systemLanguageTags", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it.each([
    [{ languages: ["sv-SE", "en-US"], language: "sv-SE" }, ["sv-SE", "en-US"]],
    [{ languages: [], language: "hi-IN" }, ["hi-IN"]],
    [{ language: "id-ID" }, ["id-ID"]],
    [{ languages: [], language: "" }, []],
  ])("reads %j as %j", (navigator, expected) => {
    vi.stubGlobal("navigator", navigator);
    expect(systemLanguageTags()).toEqual(expected);
  });
});
