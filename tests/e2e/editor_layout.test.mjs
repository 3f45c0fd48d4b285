// The editor's layout aids in Chromium with a real editor view: the hanging
// indent of wrapped list and quote lines, and the caret margin while typing.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { frames, openEditorFixture } from '../../webui/editor/fixtures/browser.mjs';
import { waitForScrollToSettle } from './support/index.mjs';

const long = 'words that keep going '.repeat(7).trim();

let fixture;
before(async () => {
  fixture = await openEditorFixture({ width: 900, height: 700 });
});
after(() => fixture?.close());

// Left edge of the first and of the second visual row of a line, and the
// left edge of the text after its prefix.
function rowEdges(page, lineNumber, prefixLength) {
  return page.evaluate(
    ([number, prefix]) => {
      const { view } = window.editorFixture;
      const line = view.state.doc.line(number);
      const first = view.coordsAtPos(line.from, 1);
      let second = null;
      for (let pos = line.from + 1; pos < line.to; pos++) {
        const coords = view.coordsAtPos(pos, 1);
        if (coords && coords.top > first.top + 2) {
          second = coords;
          break;
        }
      }
      const text = view.coordsAtPos(line.from + prefix, 1);
      const element = view.domAtPos(line.from + 1).node.parentElement.closest('.cm-line');
      return { first: first.left, second: second?.left ?? null, text: text.left, style: element.getAttribute('style') };
    },
    [lineNumber, prefixLength]
  );
}

const indentStyle = /^padding-left: \d+px; text-indent: -\d+px;$/;

// Waits until the given lines carry their hanging indent, which the editor
// sets once it has measured them; a loaded machine takes more frames.
function indented(page, lineNumbers) {
  return page.waitForFunction(
    ([numbers, pattern]) => {
      const { view } = window.editorFixture;
      const style = (number) => view.domAtPos(view.state.doc.line(number).from + 1).node.parentElement?.closest('.cm-line')?.getAttribute('style');
      return numbers.every((number) => new RegExp(pattern).test(style(number) ?? ''));
    },
    [lineNumbers, indentStyle.source]
  );
}

// Waits until the lines of `cases` ([line, prefix length]) are indented and
// their wrapped rows line up under their text: a measure taken before the
// fonts or the layout settled is corrected a few frames later.
async function settled(page, cases) {
  await page.evaluate(() => document.fonts.ready);
  await indented(page, cases.map(([line]) => line));
  for (const deadline = Date.now() + 10_000; Date.now() < deadline; await frames(page, 1)) {
    const edges = await Promise.all(cases.map(([line, prefix]) => rowEdges(page, line, prefix)));
    if (edges.every((each) => each.second !== null && Math.abs(each.second - each.text) <= 1)) return;
  }
}

describe('hanging indent', () => {
  test('wrapped rows of list, task and quote lines start under their text', async () => {
    const { page } = fixture;
    const lines = [`- ${long}`, `1. ${long}`, `- [ ] ${long}`, `> ${long}`, `plain ${long}`, '- '];
    await page.evaluate((doc) => window.editorFixture.load(doc), lines.join('\n'));
    const cases = [
      [1, 2],
      [2, 3],
      [3, 6],
      [4, 2]
    ];
    await settled(page, cases);
    for (const [index, prefix] of cases) {
      const edges = await rowEdges(page, index, prefix);
      assert.ok(edges.second !== null, `line ${index} wraps`);
      assert.ok(Math.abs(edges.second - edges.text) <= 1, `line ${index}: row ${edges.second} under text ${edges.text}`);
      assert.ok(edges.text - edges.first > 5, `line ${index} has a prefix width`);
      assert.match(edges.style ?? '', indentStyle);
    }
    const plain = await rowEdges(page, 5, 0);
    assert.equal(plain.style, null);
    assert.ok(Math.abs(plain.second - plain.first) <= 1, 'a plain line wraps to its start');
    const bare = await page.evaluate(() => window.editorFixture.view.contentDOM.lastElementChild.getAttribute('style'));
    assert.equal(bare, null, 'a line holding only its prefix is not indented');
  });

  test('follows edits and stays idle once measured', async () => {
    const { page } = fixture;
    await page.evaluate((doc) => window.editorFixture.load(doc), `text ${long}`);
    await frames(page, 3);
    await page.evaluate(() => {
      const { view } = window.editorFixture;
      view.dispatch({ changes: { from: 0, to: 5, insert: '- ' } });
    });
    await settled(page, [[1, 2]]);
    const edges = await rowEdges(page, 1, 2);
    assert.ok(Math.abs(edges.second - edges.text) <= 1);
    const before = await page.evaluate(() => window.editorFixture.updates);
    await frames(page, 36);
    const idle = await page.evaluate(() => window.editorFixture.updates);
    assert.equal(idle, before, 'no updates while idle');
  });
});

describe('caret margin', () => {
  test('typing at the end of a long note keeps the caret the writing space above the bottom', async () => {
    const { page } = fixture;
    const doc = Array.from({ length: 300 }, (_, i) => `Line ${i + 1} of the note`).join('\n');
    await page.evaluate((text) => {
      const { view, load } = window.editorFixture;
      load(text, { selection: { anchor: text.length } });
      view.focus();
    }, doc);
    await frames(page, 2);
    await page.evaluate(() => window.scrollTo(0, 0));
    for (const chunk of ['\nmore', '\nand more', '\n\n', 'end']) {
      await page.keyboard.type(chunk);
      await frames(page, 3);
      const gap = await page.evaluate(() => {
        const { view } = window.editorFixture;
        const caret = view.coordsAtPos(view.state.selection.main.head);
        return window.innerHeight - caret.bottom;
      });
      assert.ok(gap >= 83 && gap <= 100, `caret ${gap}px above the bottom after ${JSON.stringify(chunk)}`);
    }
  });
});

describe('reveal', () => {
  test('a match found above the window lands clear of its top edge', async () => {
    const { page } = fixture;
    const doc = Array.from({ length: 300 }, (_, i) => (i === 120 ? 'the needle is here' : `Line ${i + 1}`)).join('\n');
    await page.evaluate((text) => {
      const { view, load } = window.editorFixture;
      load(text, { selection: { anchor: text.length } });
      view.dispatch({ scrollIntoView: true });
    }, doc);
    await frames(page, 3);
    const found = await page.evaluate(() => {
      const { view, editor } = window.editorFixture;
      return editor.findInEditor(view, 'needle', 'previous');
    });
    assert.equal(found, true);
    await waitForScrollToSettle(page);
    const top = await page.evaluate(() => {
      const { view } = window.editorFixture;
      return view.coordsAtPos(view.state.selection.main.from).top;
    });
    assert.ok(Math.abs(top - 108) <= 2, `match top at ${top}px`);
  });
});
