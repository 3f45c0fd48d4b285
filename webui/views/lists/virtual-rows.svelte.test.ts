import { describe, expect, it } from 'vitest';
import { replacedAt } from '$model';
import { rowOffsets, rowWindow, VirtualRows, type VirtualRow } from './virtual-rows.svelte';

describe('VirtualRows', () => {
  it('keeps its window equal to one worked out from scratch through replaced rows, new lists, measures and scrolling', () => {
    let seed = 7;
    const random = (below: number) => ((seed = (seed * 1103515245 + 12345) % 2147483648) % below);
    const rowOf = (key: string): VirtualRow => ({ key, estimate: 40 + random(3) * 20 });
    let rows = $state.raw(Array.from({ length: 2000 }, (_, i) => rowOf(`r${i}`)));
    const virtual = new VirtualRows(() => rows);
    virtual.height = 700;
    virtual.gap = 2;
    const heights = new Map<string, number>();
    for (let step = 0; step < 300; step++) {
      const roll = random(10);
      if (roll < 4) {
        // Same keys in new rows (an edited note), now and then a new key.
        const at = Array.from({ length: 1 + random(3) }, () => random(rows.length));
        const keys = at.map((place, i) => (random(8) === 0 ? `new${step}.${i}` : rows[place].key));
        rows = replacedAt(rows, at, keys.map(rowOf));
      } else if (roll < 5) {
        rows = [rowOf(`top${step}`), ...rows.slice(0, -1)];
      } else if (roll < 8) {
        const measured = virtual.visible.map(() => 30 + random(5) * 25);
        virtual.visible.forEach((row, i) => heights.set(row.key, measured[i]));
        virtual.measure(measured);
      } else {
        virtual.top = random(80_000);
      }
      const offsets = rowOffsets(rows, heights, 2);
      expect(virtual.window, `step ${step}`).toEqual(rowWindow(offsets, virtual.top, virtual.top + 700));
    }
  });
});
