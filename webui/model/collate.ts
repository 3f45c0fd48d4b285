/// The page's one text ordering for labels, ids and types: English, so that
/// the web view and the tests sort alike.

const collator = new Intl.Collator('en-US');

/// Compares two texts in locale order.
export function compareText(a: string, b: string): number {
  return collator.compare(a, b);
}
