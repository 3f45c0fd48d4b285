/// English plurals of record types, for collection labels.

/// The word in the plural: "story" gives "stories", "day" "days", "hero"
/// "heroes", "box" "boxes", "quote" "quotes".
export function pluralizeWord(word: string): string {
  const lower = word.toLowerCase();
  if (/[^aeiou]y$/.test(lower)) return `${word.slice(0, -1)}ies`;
  if (/(o|s|x|z|ch|sh)$/.test(lower)) return `${word}es`;
  return `${word}s`;
}

/// The label of a record type's collection: trimmed, in the plural, first
/// character upper-cased ("quote" gives "Quotes").
export function pluralTypeLabel(type: string): string {
  const plural = pluralizeWord(type.trim());
  return plural.charAt(0).toUpperCase() + plural.slice(1);
}
