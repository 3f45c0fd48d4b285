// Emoji tag icons in the real window are drawn from the colour emoji font:
// a chip whose icon is an emoji shows colours of its own in the icon's box,
// while one whose icon no font covers (the empty box drawn instead) shows
// only its single icon colour blended into the chip, in both themes.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { screenshot } from './support/png.mjs';
import { useApp } from './support/use_app.mjs';

const emoji = '🍎';
const uncovered = '\u{10FFFD}';

// Pixels of the box that lie off the line from `base` to `ink` by more than
// `far` (in RGB): colours that a one-colour glyph drawn in `ink` over `base`
// cannot give. Answers their share of the box.
function foreignShare(image, box, base, ink, far = 40) {
  const line = ink.map((v, i) => v - base[i]);
  const length = Math.hypot(...line) || 1;
  let off = 0, all = 0;
  for (let y = Math.ceil(box.top); y < Math.floor(box.bottom); y++) {
    for (let x = Math.ceil(box.left); x < Math.floor(box.right); x++) {
      const p = image.rgb(x, y).map((v, i) => v - base[i]);
      const t = Math.max(0, Math.min(1, p.reduce((sum, v, i) => sum + v * line[i], 0) / (length * length)));
      if (Math.hypot(...p.map((v, i) => v - t * line[i])) > far) off++;
      all++;
    }
  }
  return off / all;
}

describe('emoji tag icons in the application window', () => {
  const app = useApp({
    notes: (folder) => {
      mkdirSync(join(folder, '.solvane'), { recursive: true });
      writeFileSync(join(folder, 'Fruit.md'), '---\nid: emoji-fruit\ntags: [fruit, blank]\n---\n# Fruit\n\nApples.\n');
      writeFileSync(join(folder, '.solvane', 'tag-customization.json'), JSON.stringify({ fruit: { icon: emoji }, blank: { icon: uncovered } }));
    }
  });

  for (const theme of ['light', 'dark']) {
    test(`an emoji icon is drawn in colour, an uncovered one in its icon colour alone (${theme})`, async () => {
      await app.run('localStorage.setItem("solvane.theme", arguments[0]); window.__reloading = true; setTimeout(() => location.replace(location.href));', theme);
      await app.waitFor(`!window.__reloading && document.querySelector("main.workspace.theme-${theme}[data-ready]")`);
      await app.waitFor('document.fonts.status === "loaded" && document.querySelectorAll(".tag-bar .tag-icon-emoji").length === 2');
      await app.frames();
      const chips = await app.run(`return [...document.querySelectorAll('.tag-bar .tag-chip')].map((chip) => {
          const icon = chip.querySelector('.tag-icon-emoji');
          const r = icon.getBoundingClientRect();
          return { text: icon.textContent, box: { left: r.left, top: r.top, right: r.right, bottom: r.bottom }, ink: getComputedStyle(icon).color };
        });`);
      const image = await screenshot(app);
      const share = (text) => {
        const { box, ink } = chips.find((chip) => chip.text === text);
        // The chip's own background, just right of the icon's box.
        const base = image.rgb(Math.round(box.right + 2), Math.round((box.top + box.bottom) / 2));
        return foreignShare(image, box, base, ink.match(/\d+/g).slice(0, 3).map(Number));
      };
      const coloured = share(emoji), plain = share(uncovered);
      assert.ok(coloured > 0.15, `the emoji's box holds ${(coloured * 100).toFixed(1)} % colours of its own`);
      assert.ok(plain < 0.02, `the uncovered icon's box holds ${(plain * 100).toFixed(1)} % colours of its own`);
    });
  }
});
