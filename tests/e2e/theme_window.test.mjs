// The saved theme from the window's first paint: the theme chosen through
// the palette with real keys is kept in the state folder, and at the next
// start the window's pixels, sampled from its map until the page is ready,
// are the theme's from the first sample on (the web view's background and
// the GTK menu bar), never the other theme's.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { pageReadyExpression, visibleWindows, waitUntil } from './support/app_driver.mjs';
import { PixelProbe } from './support/pixel_probe.mjs';
import { RealWindow } from './support/real_keys.mjs';

const note = { 'Plan.md': '---\nid: theme-plan\n---\n# Plan\n\nFirst line.\n' };
const isDark = ([r, g, b]) => r < 0x40 && g < 0x40 && b < 0x40;
const isLight = ([r, g, b]) => r > 0xe0 && g > 0xe0 && b > 0xe0;

const themeFile = (home) => join(home, '.local', 'state', 'com.tamberline.solvane', 'window-theme');
const readTheme = (home) => {
  try {
    return readFileSync(themeFile(home), 'utf8');
  } catch {
    return '';
  }
};

async function chooseTheme(window, name) {
  window.key('ctrl+k');
  await window.waitFor('document.activeElement?.closest(".command-palette")');
  window.type(`switch theme to ${name}`);
  await window.waitFor(`document.querySelector(".command-palette")?.textContent.includes("Switch Theme to ${name[0].toUpperCase()}${name.slice(1)}")`);
  window.key('Return');
  await waitUntil(() => readTheme(window.app.home) === `${name} ${name}\n`, { what: `the ${name} theme saved` });
}

// Restarts the application and samples the web view's corner and the menu
// bar from the window's map until the page is ready.
async function samplesFromMap(window) {
  await window.app.close();
  await waitUntil(() => visibleWindows().length === 0, { what: 'the window closed' });
  let session;
  const opened = window.app.driver.newSession([], { ready: false }).then((started) => (session = started));
  let shown;
  await waitUntil(() => (shown = visibleWindows()[0]), { timeoutMs: 60_000, what: 'the window shown' });
  const probe = new PixelProbe(shown.id);
  const samples = [];
  try {
    for (let ready = false; !ready; ) {
      const view = await probe.pixel(shown.width - 40, shown.height - 40);
      const menu = await probe.pixel(shown.width - 20, 8);
      if (view && menu) samples.push({ view, menu });
      ready = session !== undefined && (await session.run(`return ${pageReadyExpression};`).catch(() => false));
    }
  } finally {
    probe.close();
  }
  window.app.id = (await opened).id;
  return samples;
}

describe('the theme in the application window', () => {
  test('the next start paints the saved theme before the page, and the menu bar follows it', async () => {
    const window = await RealWindow.start({ prepare: note });
    try {
      for (const [name, looks] of [
        ['dark', isDark],
        ['light', isLight]
      ]) {
        await chooseTheme(window, name);
        const samples = await samplesFromMap(window);
        assert.ok(samples.length > 0, 'the window was sampled');
        const wrong = samples.filter((sample) => !looks(sample.view) || !looks(sample.menu));
        assert.deepEqual(wrong, [], `every sample from the map on is ${name} (${samples.length} samples)`);
        await window.waitForBoot();
      }
    } finally {
      await window.stop();
    }
  });
});
