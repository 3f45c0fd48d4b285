/// Lists made from another list by replacing items in place remember where,
/// so that whoever derives something from the first list can update it from
/// those places alone instead of comparing the lists item by item.

interface Replacement {
  from: readonly unknown[];
  at: readonly number[];
}

const replacements = new WeakMap<readonly unknown[], Replacement>();
// Steps followed back from a list to the one asked about.
const reach = 8;

/// A copy of `list` with `items[i]` at `at[i]`, remembered as made from `list`.
export function replacedAt<T>(list: readonly T[], at: readonly number[], items: readonly T[]): T[] {
  const next = list.slice();
  for (let i = 0; i < at.length; i++) next[at[i]] = items[i];
  replacements.set(next, { from: list, at });
  return next;
}

/// The places where `list` may hold other items than `earlier`, when it was
/// made from it by replacements alone (possibly through a few lists in
/// between); null when that is not known. Equal lists answer no places.
export function replacedSince<T>(list: readonly T[], earlier: readonly T[]): number[] | null {
  const places = new Set<number>();
  let current: readonly unknown[] = list;
  for (let step = 0; step <= reach; step++) {
    if (current === earlier) return [...places];
    const replacement = replacements.get(current);
    if (!replacement) return null;
    for (const at of replacement.at) places.add(at);
    current = replacement.from;
  }
  return null;
}

interface Exchange {
  from: readonly unknown[];
  removed: readonly unknown[];
  added: readonly unknown[];
}

const exchanges = new WeakMap<readonly unknown[], Exchange>();

/// Remembers `list` as `from` with the items `removed` taken out and
/// `added` put in (each item an object of its own), wherever they stand.
export function rememberExchange<T>(list: readonly T[], from: readonly T[], removed: readonly T[], added: readonly T[]): void {
  exchanges.set(list, { from, removed, added });
}

/// The items taken out of `earlier` and put in since, when `list` was made
/// from it by remembered exchanges alone (possibly through a few lists in
/// between); null when that is not known. Equal lists answer none.
export function exchangedSince<T>(list: readonly T[], earlier: readonly T[]): { removed: T[]; added: T[] } | null {
  const steps: Exchange[] = [];
  let current: readonly unknown[] = list;
  while (current !== earlier) {
    const exchange = exchanges.get(current);
    if (!exchange || steps.length === reach) return null;
    steps.push(exchange);
    current = exchange.from;
  }
  const removed = new Set<unknown>();
  const added = new Set<unknown>();
  for (let s = steps.length - 1; s >= 0; s--) {
    for (const item of steps[s].removed) if (!added.delete(item)) removed.add(item);
    for (const item of steps[s].added) if (!removed.delete(item)) added.add(item);
  }
  return { removed: [...removed] as T[], added: [...added] as T[] };
}
