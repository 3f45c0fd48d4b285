// Typing latency of the editor in Chromium: the time from a key press to the
// painted update while typing into a 10,000-line note, in Markdown and in
// rich mode. Prints the median, the 95th percentile and the worst case of
// key to paint, and the median of key to document update (the editor's own
// work); the goal is a median under 16 ms from key to paint.
//
//   node bench/editor/typing.mjs [keys per mode, default 200]
import os from 'node:os';
import { frames, openEditorFixture } from '../../webui/editor/fixtures/browser.mjs';

const keys = Number(process.argv[2] ?? 200);
const warmUpKeys = 40;
const goalMs = 16;

function note(lines) {
  const shapes = [
    (i) => `## Section ${i}`,
    (i) => `Paragraph ${i} with **bold**, *italic*, ==marks== and \`code\` in it.`,
    (i) => `- [ ] task ${i} to do`,
    (i) => `- item ${i} of a list`,
    (i) => `> quoted line ${i}`,
    () => ''
  ];
  return Array.from({ length: lines }, (_, i) => shapes[i % shapes.length](i)).join('\n');
}

function summary(samples) {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: at(0.5), p95: at(0.95), max: sorted[sorted.length - 1] };
}

const fixture = await openEditorFixture({ width: 1100, height: 800 });
const { page } = fixture;
try {
  const doc = note(10_000);
  const load = os.loadavg()[0].toFixed(1);
  console.log(`typing ${keys} keys into a note of 10,000 lines (${doc.length} characters); load ${load} on ${os.cpus().length} CPUs`);
  await page.evaluate(() => {
    // Key down to the task that runs after the next paint.
    window.typingSamples = [];
    window.addEventListener(
      'keydown',
      (event) => {
        const start = event.timeStamp;
        requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () =>
            window.typingSamples.push({ painted: performance.now() - start, updated: window.editorFixture.changedAt - start });
          channel.port2.postMessage(null);
        });
      },
      { capture: true }
    );
  });
  const type = async (count) => {
    const first = await page.evaluate(() => window.typingSamples.length);
    for (let i = 0; i < count; i++) {
      await page.keyboard.press(i % 10 === 9 ? 'Space' : 'KeyA');
      await page.waitForFunction((n) => window.typingSamples.length > n, first + i);
    }
    return page.evaluate((from) => window.typingSamples.slice(from), first);
  };
  for (const mode of ['markdown', 'rich']) {
    await page.evaluate(
      ([text, editingMode]) => {
        const { view, load } = window.editorFixture;
        load(text, { editingMode });
        const line = view.state.doc.line(5_001);
        view.dispatch({ selection: { anchor: line.to }, scrollIntoView: true });
        view.focus();
      },
      [doc, mode]
    );
    // Let the background parse settle, then warm up before measuring.
    await page.waitForTimeout(3000);
    await frames(page, 3);
    await type(warmUpKeys);
    const samples = await type(keys);
    const painted = summary(samples.map((sample) => sample.painted));
    const updated = summary(samples.map((sample) => sample.updated));
    const verdict = painted.median < goalMs ? 'within' : 'OVER';
    console.log(
      `${mode.padEnd(8)} key to paint: median ${painted.median.toFixed(2)} ms, p95 ${painted.p95.toFixed(2)} ms, ` +
        `max ${painted.max.toFixed(2)} ms (${verdict} the ${goalMs} ms goal); ` +
        `key to document update: median ${updated.median.toFixed(2)} ms`
    );
  }
} finally {
  await fixture.close();
}
