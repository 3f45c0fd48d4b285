// The page root in the real window: the embedded page boots against the
// native store on a fresh HOME, shows the newest starter note in its theme
// and fonts, and a screenshot shows the workspace in the theme's colours.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { inflateSync } from 'node:zlib';

import { AppDriver, tempHome } from './support/app_driver.mjs';

/// Width, height and an RGB reader of an 8-bit, non-interlaced RGB or RGBA
/// PNG (what the web view's screenshots are).
function decodePng(bytes) {
  assert.equal(bytes.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', 'a PNG');
  let offset = 8;
  let width, height, channels;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, 'bit depth');
      assert.equal(body[12], 0, 'interlace');
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels, `colour type ${body[9]}`);
    } else if (type === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = left + up - corner;
      const [pa, pb, pc] = [left, up, corner].map((value) => Math.abs(p - value));
      const paeth = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      const predictor = [0, left, up, (left + up) >> 1, paeth][filter];
      pixels[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  const rgb = (x, y) => [...pixels.subarray(y * stride + x * channels, y * stride + x * channels + 3)];
  return { width, height, rgb };
}

const hex = ([r, g, b]) => `#${[r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('')}`;

describe('the page root in the application window', () => {
  let home, driver, app;
  const notesFolder = () => join(home.home, 'Documents', 'Solvane');
  const booted = 'document.querySelector("main.workspace .cm-content") && !document.querySelector(".notes-loading")';

  before(async () => {
    home = tempHome();
    driver = await AppDriver.start({ home: home.home });
    app = await driver.newSession();
    await app.waitFor(booted);
  });

  after(async () => {
    await app?.close();
    await driver?.stop();
    home?.cleanup();
  });

  test('boots from the embedded files against the native store: the starter notes, the newest one open', async () => {
    assert.equal(await app.url(), 'solvane://localhost/');
    const files = readdirSync(notesFolder()).filter((name) => name.endsWith('.md'));
    assert.equal(files.length, 5);
    const shown = await app.run(
      'return [...document.querySelectorAll(".cm-content .cm-line")].map((line) => line.textContent).join("\\n");'
    );
    const bodies = files.map((name) => readFileSync(join(notesFolder(), name), 'utf8').replace(/^---\n[\s\S]*?\n---\n+/, ''));
    assert.ok(bodies.includes(shown), `the editor shows a starter note: ${JSON.stringify(shown.slice(0, 60))}`);
    assert.equal(await app.run('return document.title;'), 'Solvane');
    assert.equal(await app.run('return getComputedStyle(document.getElementById("app-boot-loader")).display;'), 'none');
  });

  test('sets the editor in the embedded DM Sans and the workspace in the light theme', async () => {
    const state = await driver.request('POST', `/session/${app.id}/execute/async`, {
      script: `const done = arguments[0];
        document.fonts.ready.then(() => {
          const root = document.querySelector('main.workspace');
          const faces = [...document.fonts].filter((face) => face.status === 'loaded').map((face) => face.family.replace(/"/g, ''));
          done({
            classes: root.className,
            font: getComputedStyle(document.querySelector('.cm-content')).fontFamily,
            loaded: [...new Set(faces)],
            dmSans: document.fonts.check('16px "DM Sans"')
          });
        });`,
      args: []
    });
    assert.match(state.classes, /\bworkspace\b.*\btheme-light\b/);
    assert.match(state.font, /^"?DM Sans"?,/);
    assert.ok(state.loaded.includes('DM Sans'), `loaded faces: ${state.loaded}`);
    assert.equal(state.dmSans, true);
  });

  test('a screenshot shows the workspace in its theme; the dark theme after a restart', async () => {
    const shot = async (name) => {
      await app.run('document.activeElement?.blur();');
      const png = Buffer.from(await driver.request('GET', `/session/${app.id}/screenshot`), 'base64');
      const path = join(process.env.SOLVANE_SCREENSHOTS ?? home.home, `pageroot-${name}.png`);
      writeFileSync(path, png);
      return decodePng(png);
    };
    const light = await shot('light');
    assert.ok(light.width >= 1000 && light.height >= 600, `${light.width} x ${light.height}`);
    // Right of the editor column and below the text: the workspace background.
    assert.equal(hex(light.rgb(light.width - 40, light.height - 40)), "#ffffff");

    await app.run('localStorage.setItem("solvane.theme", "dark"); localStorage.setItem("solvane.editorFontFamily", "serif");');
    await app.close();
    app = await driver.newSession();
    await app.waitFor(booted);
    await app.waitFor('document.fonts.check(\'16px "Literata"\')');
    assert.match(await app.run('return document.querySelector("main").className;'), /\btheme-dark\b/);
    const dark = await shot('dark');
    assert.equal(hex(dark.rgb(dark.width - 40, dark.height - 40)), "#121516");
    assert.equal(readdirSync(notesFolder()).filter((name) => name.endsWith('.md')).length, 5, 'a restart adds no note');
  });
});
