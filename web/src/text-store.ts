/** A persistent store of texts by key: the web view's local storage in the app. */
export interface TextStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}
