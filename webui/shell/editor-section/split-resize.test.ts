import { describe, expect, it } from 'vitest';
import { splitShare } from './split-resize';

describe('splitShare', () => {
  it.each([
    ['right', 0, 0, 500, 0.44],
    ['right', 500, 0, 500, 0.56],
    ['right', 0, 100, 1000, 0.22],
    ['right', 1100, 100, 1000, 0.78],
    ['right', 400, 100, 1000, 0.3],
    ['down', 0, 0, 300, 0.44],
    ['down', 300, 0, 300, 0.56],
    ['down', 0, 0, 1000, 0.16],
    ['right', 5, 0, 0, 0.56]
  ] as const)('%s pointer %d in a box at %d of %d px gives %d', (direction, pointer, start, size, share) => {
    expect(splitShare(direction, pointer, start, size)).toBeCloseTo(share, 6);
  });
});
