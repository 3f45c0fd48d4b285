import { describe, expect, it } from 'vitest';
import { matchTaskLine } from './task-line';

describe('matchTaskLine', () => {
  it.each([
    ['- [ ] buy milk', { checked: false, from: 0, markerFrom: 2, markerTo: 5, contentFrom: 6 }],
    ['  * [x]\t\tindented', { checked: true, from: 2, markerFrom: 4, markerTo: 7, contentFrom: 9 }],
    ['+ [X] plus', { checked: true, from: 0, markerFrom: 2, markerTo: 5, contentFrom: 6 }],
    ['12) [x] ordered', { checked: true, from: 0, markerFrom: 4, markerTo: 7, contentFrom: 8 }],
    ['123456789. [ ] nine digits', { checked: false, from: 0, markerFrom: 11, markerTo: 14, contentFrom: 15 }],
    ['- [ ]', { checked: false, from: 0, markerFrom: 2, markerTo: 5, contentFrom: 5 }],
    ['-\t [ ]  ', { checked: false, from: 0, markerFrom: 3, markerTo: 6, contentFrom: 8 }]
  ])('%j is a task line', (line, parts) => {
    expect(matchTaskLine(line)).toEqual(parts);
  });

  it.each([
    ['no space before the box', '-[ ] a'],
    ['no status character', '- [] a'],
    ['a text right after the box', '- [ ]a'],
    ['a no-break space after the box', '- [ ]\u00a0a'],
    ['another status character', '- [-] a'],
    ['ten digits', '1234567890. [ ] a'],
    ['no list marker', '[ ] a'],
    ['a quote', '> - [ ] a']
  ])('%s is no task line', (_, line) => {
    expect(matchTaskLine(line)).toBeNull();
  });
});
