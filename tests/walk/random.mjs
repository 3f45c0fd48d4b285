// The walk's one source of chance: a small seeded generator (mulberry32),
// so that a seed replays the same choices.

export class Random {
  constructor(seed) {
    this.state = seed >>> 0;
  }

  /// A number in [0, 1).
  next() {
    this.state = (this.state + 0x6d2b79f5) >>> 0;
    let t = this.state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  }

  /// An integer in [0, n).
  below(n) {
    return Math.floor(this.next() * n);
  }

  /// One element of `list`.
  pick(list) {
    return list[this.below(list.length)];
  }

  /// True with probability `p`.
  chance(p) {
    return this.next() < p;
  }

  /// One of the `[weight, value]` pairs, chosen by weight.
  weighted(pairs) {
    const total = pairs.reduce((sum, [weight]) => sum + weight, 0);
    let at = this.next() * total;
    for (const [weight, value] of pairs) {
      at -= weight;
      if (at < 0) return value;
    }
    return pairs.at(-1)[1];
  }
}

/// A fresh seed when none is given.
export function newSeed() {
  return Math.floor(Math.random() * 2 ** 31);
}
