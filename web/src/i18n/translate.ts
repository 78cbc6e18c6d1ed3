// Stand-in until the translation tables land: returns the English text with {name} values filled.
export type Values = Record<string, string | number>;

export function t(text: string, values: Values = {}): string {
  return text.replace(/\{(\w+)\}/g, (whole, name: string) =>
    name in values ? String(values[name]) : whole,
  );
}

// Marks a text for translation where it is stored (tables, records) and translated later.
export function mark(text: string): string {
  return text;
}
