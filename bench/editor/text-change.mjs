// The change an editor takes when its note's text arrives from elsewhere
// (another pane on every key, another program, a merged save): the time of
// `changeBetween` for notes of a few sizes and a few kinds of change. Prints
// the median, the fastest and the slowest wall time of each; the goal is a
// median under 2 ms for one typed key and under 16 ms (a frame) for an
// outside change, with the worst case (a wholly different text) bounded.
//
//   node bench/editor/text-change.mjs [runs per case, default 21]
import { importPageModule } from '../support/page-module.mjs';

const runs = Number(process.argv[2] ?? 21);

function note(bytes, salt = '') {
  const lines = [];
  let size = 0;
  for (let i = 0; size < bytes; i++) {
    const line = i % 5 === 0 ? `## Section ${i}${salt}` : `Paragraph ${i} with **bold** and \`code\` in a line of some length${salt}.`;
    lines.push(line);
    size += line.length + 1;
  }
  return lines.join('\n');
}

const cases = [
  { name: 'one key typed in the middle', change: (text) => `${text.slice(0, text.length >> 1)}x${text.slice(text.length >> 1)}` },
  { name: 'twenty lines written at the top', change: (text) => `${note(1200, ' outside')}\n${text}` },
  { name: 'a line changed at the top and the bottom', change: (text) => `top ${text.replace(/\n[^\n]*$/, '\nbottom line')}` },
  { name: 'a wholly different text', change: (text) => note(text.length, ' other') }
];

const { changeBetween } = await importPageModule('editor/text-change.ts');
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
console.log(`changeBetween, ${runs} runs a case (wall ms: median, fastest, slowest)`);
for (const bytes of [2_000, 50_000, 1_000_000]) {
  const before = note(bytes);
  for (const { name, change } of cases) {
    const after = change(before);
    const times = [];
    for (let run = 0; run < runs; run++) {
      const start = performance.now();
      const changes = changeBetween(before, after);
      times.push(performance.now() - start);
      if (changes.length !== before.length) throw new Error('a change of another text');
    }
    const fmt = (ms) => ms.toFixed(3).padStart(9);
    console.log(`${String(bytes).padStart(9)} B  ${name.padEnd(42)} ${fmt(median(times))} ${fmt(Math.min(...times))} ${fmt(Math.max(...times))}`);
  }
}
