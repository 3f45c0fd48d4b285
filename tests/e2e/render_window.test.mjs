// The two rendering modes in the real window: each forced through
// SOLVANE_RENDER_MODE, real keys reach the screen's pixels and the note on
// disk, and the page paints backdrop effects its own way without
// compositing ("flat-effects": the format bar is opaque). The other window
// tests run in the mode the machine calls for.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { PixelProbe } from './support/pixel_probe.mjs';
import { RealWindow } from './support/real_keys.mjs';

const note = { 'Plan.md': '---\nid: render-plan\n---\n# Plan\n\nFirst line.\n' };

// Whether the root is flat, and the glass bars' background as painted.
const looks = `const probe = document.createElement('div');
  probe.style.background = 'var(--glass-bar-bg)';
  document.querySelector('main.workspace').append(probe);
  const glass = getComputedStyle(probe).backgroundColor;
  probe.remove();
  return { flat: document.documentElement.classList.contains('flat-effects'), glass };`;

describe('the rendering modes in the application window', () => {
  for (const [mode, flat] of [
    ['gpu', false],
    ['software', true]
  ]) {
    test(`${mode}: typed keys change the pixels and reach the disk; the page is ${flat ? '' : 'not '}flat`, async () => {
      const window = await RealWindow.start({ env: { SOLVANE_RENDER_MODE: mode }, prepare: note });
      const probe = new PixelProbe(window.windowId, { x: 0, y: 0 }, { width: 1100, height: 700 });
      try {
        await window.click('.note-button', 'Plan');
        await window.waitFor('document.activeElement?.closest(".cm-content")');
        window.key('ctrl+End');
        const shown = [];
        for (const key of ['x', 'y', 'z']) shown.push(await probe.timed(`key ${key}`));
        assert.ok(shown.every(Number.isFinite), `every key changed the window's pixels: ${shown}`);
        await window.waitForBody('render-plan', (body) => body.trimEnd().endsWith('First line.\nxyz'));
        const seen = await window.run(looks);
        assert.deepEqual(seen, { flat, glass: flat ? 'rgb(255, 255, 255)' : 'rgba(255, 255, 255, 0.55)' });
      } finally {
        probe.close();
        await window.stop();
      }
    });
  }
});
