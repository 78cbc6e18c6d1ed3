export { chooseLanguage, systemLanguageTags } from "./choice";
export { applyLanguage, currentLanguage } from "./current";
export { serviceHost, setServiceHost } from "./host";
export { KEYS, type Key } from "./keys";
export { LANGUAGES, isLanguageCode, languageName, type LanguageCode } from "./languages";
export { mark, t, type Values } from "./translate";
