// The version history's diff of two versions of a 10,000-line note: the
// time of `lineDiff` (line table, pairing and word comparison) for a few
// kinds of change between the versions. Prints the median, the fastest and
// the slowest wall time of each and its median CPU time (on a loaded
// machine the wall time waits for a processor); the goal is a median under
// 50 ms.
//
//   node bench/diff/text-diff.mjs [runs per case, default 21]
import os from 'node:os';
import { importPageModule } from '../support/page-module.mjs';

const runs = Number(process.argv[2] ?? 21);
const goalMs = 50;
const lines = 10_000;

function note(count, salt = '') {
  const shapes = [
    (i) => `## Section ${i}${salt}`,
    (i) => `Paragraph ${i} with **bold**, *italic*, ==marks== and \`code\` in it${salt}.`,
    (i) => `- [ ] task ${i} to do !2026-03-${String((i % 28) + 1).padStart(2, '0')}`,
    (i) => `- item ${i} of a list`,
    (i) => `> quoted line ${i}`,
    () => ''
  ];
  return Array.from({ length: count }, (_, i) => shapes[i % shapes.length](i));
}

const base = note(lines);
const edited = (every, from = 0) =>
  base.map((line, i) => (i >= from && (i - from) % every === 0 && line ? `${line} (edited)` : line)).join('\n');
const cases = [
  ['one line changed in the middle', base.join('\n'), edited(lines, lines / 2)],
  ['two lines inserted, one removed 4,000 lines later (whole-block fallback)', base.join('\n'), [...base.slice(0, 3000), 'new', 'text', ...base.slice(3000, 7000), ...base.slice(7001)].join('\n')],
  ['two changes 1,900 lines apart (a table of 3.6 million cells)', base.join('\n'), (() => {
    const next = [...base];
    next[4000] += ' x';
    next[5899] += ' y';
    return next.join('\n');
  })()],
  ['every 100th line changed (whole-block fallback)', base.join('\n'), edited(100)],
  ['every line different (whole-block fallback)', base.join('\n'), note(lines, ' v2').join('\n')],
  ['the oldest version (empty old side)', '', base.join('\n')]
];

const { lineDiff, maxLineCells } = await importPageModule('model/text-diff.ts');
console.log(
  `lineDiff of two versions of a ${lines.toLocaleString('en')}-line note (${base.join('\n').length.toLocaleString('en')} characters), ` +
    `${runs} runs each; table bound ${maxLineCells.toLocaleString('en')} cells; load ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} CPUs`
);
let worst = 0;
for (const [name, oldText, newText] of cases) {
  lineDiff(oldText, newText);
  const times = [];
  const cpuTimes = [];
  let result;
  for (let run = 0; run < runs; run++) {
    const cpu = process.cpuUsage();
    const start = performance.now();
    result = lineDiff(oldText, newText);
    times.push(performance.now() - start);
    const used = process.cpuUsage(cpu);
    cpuTimes.push((used.user + used.system) / 1000);
  }
  times.sort((a, b) => a - b);
  cpuTimes.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  worst = Math.max(worst, median);
  const changed = result.filter((line) => line.type !== 'context').length;
  console.log(
    `  ${name}: median ${median.toFixed(1)} ms (min ${times[0].toFixed(1)}, max ${times[times.length - 1].toFixed(1)}; ` +
      `CPU median ${cpuTimes[Math.floor(cpuTimes.length / 2)].toFixed(1)} ms); ${result.length} lines, ${changed} changed`
  );
}
console.log(`slowest median ${worst.toFixed(1)} ms; goal: under ${goalMs} ms`);
