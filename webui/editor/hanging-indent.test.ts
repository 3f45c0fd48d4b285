import { expect, test } from 'vitest';
import { hangingPrefix } from './hanging-indent';

test.each([
  ['- item', '- '],
  ['  * item', '  * '],
  ['+\titem', '+\t'],
  ['12. item', '12. '],
  ['3) item', '3) '],
  ['- [ ] task', '- [ ] '],
  ['- [X] task', '- [X] '],
  ['- [y] task', '- '],
  ['> quote', '> '],
  ['>> > deep', '>> > '],
  ['-item', ''],
  ['1.5 items', ''],
  ['plain', ''],
  ['- ', '- ']
])('prefix of %j', (line, prefix) => {
  expect(hangingPrefix(line)).toBe(prefix);
});
