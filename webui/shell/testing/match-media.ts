/// A controllable `window.matchMedia` for jsdom, which has none: each query
/// matches as set, and `set` sends its lists a "change" event.

export interface FakeMatchMedia {
  /// Sets whether `query` matches and notifies its lists on a change.
  set(query: string, matches: boolean): void;
  /// How many change listeners the lists of `query` have.
  listenerCount(query: string): number;
  /// Puts the previous `matchMedia` back.
  restore(): void;
}

export function installMatchMedia(initial: Record<string, boolean> = {}): FakeMatchMedia {
  const matches = new Map(Object.entries(initial));
  const lists = new Map<string, EventTarget[]>();
  const counts = new Map<string, number>();
  const previous = Object.getOwnPropertyDescriptor(window, 'matchMedia');

  const listFor = (query: string): MediaQueryList => {
    const list = new EventTarget();
    const add = list.addEventListener.bind(list);
    const remove = list.removeEventListener.bind(list);
    const count = (step: number) => counts.set(query, (counts.get(query) ?? 0) + step);
    Object.defineProperties(list, {
      media: { value: query },
      matches: { get: () => matches.get(query) ?? false },
      addEventListener: { value: (...args: Parameters<EventTarget['addEventListener']>) => (count(1), add(...args)) },
      removeEventListener: { value: (...args: Parameters<EventTarget['removeEventListener']>) => (count(-1), remove(...args)) }
    });
    lists.set(query, [...(lists.get(query) ?? []), list]);
    return list as MediaQueryList;
  };
  Object.defineProperty(window, 'matchMedia', { configurable: true, writable: true, value: listFor });

  return {
    set(query, value) {
      if ((matches.get(query) ?? false) === value) return;
      matches.set(query, value);
      for (const list of lists.get(query) ?? []) list.dispatchEvent(new Event('change'));
    },
    listenerCount: (query) => counts.get(query) ?? 0,
    restore() {
      if (previous) Object.defineProperty(window, 'matchMedia', previous);
      else delete (window as { matchMedia?: unknown }).matchMedia;
    }
  };
}
