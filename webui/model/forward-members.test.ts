import { describe, expect, it } from 'vitest';
import { forwardMembers } from './forward-members';

class Counter {
  #count = 0;
  get count(): number {
    return this.#count;
  }
  set count(value: number) {
    this.#count = value;
  }
  get doubled(): number {
    return this.#count * 2;
  }
  add(step: number): number {
    this.#count += step;
    return this.#count;
  }
  describe(): string {
    return 'counter';
  }
}

class Label {
  text = 'none';
  rename(text: string): void {
    this.text = text;
  }
}

interface Owner {
  count: number;
  readonly doubled: number;
  add(step: number): number;
  rename(text: string): void;
}

class Owner {
  readonly counter = new Counter();
  readonly label = new Label();
  describe(): string {
    return 'owner';
  }
}

forwardMembers(Owner, { counter: Counter, label: Label });

describe('forwardMembers', () => {
  it('reads, sets and calls the members of the part that holds them', () => {
    const owner = new Owner();
    owner.count = 3;
    expect(owner.counter.count).toBe(3);
    expect(owner.doubled).toBe(6);
    expect(owner.add(2)).toBe(5);
    expect(owner.count).toBe(5);
    owner.rename('shown');
    expect(owner.label.text).toBe('shown');
  });

  it('keeps the members the owner defines itself', () => {
    expect(new Owner().describe()).toBe('owner');
  });

  it('refuses two parts with a member of the same name', () => {
    class Twin {
      add(): number {
        return 0;
      }
    }
    class Pair {
      readonly counter = new Counter();
      readonly twin = new Twin();
    }
    expect(() => forwardMembers(Pair, { counter: Counter, twin: Twin })).toThrow('two parts have a member add');
  });
});
