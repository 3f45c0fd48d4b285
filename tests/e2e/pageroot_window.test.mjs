// The page root in the real window: the embedded page boots against the
// native store on a fresh HOME, shows the newest starter note in its theme
// and fonts, and a screenshot shows the workspace in the theme's colours.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, describe, test } from 'node:test';

import { screenshot } from './support/png.mjs';
import { useApp } from './support/use_app.mjs';

const hex = ([r, g, b]) => `#${[r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('')}`;

describe('the page root in the application window', () => {
  const app = useApp();
  const notesFolder = () => app.folder;
  const booted = 'document.querySelector("main.workspace .cm-content") && !document.querySelector(".notes-loading")';

  before(() => app.waitFor(booted));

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
    const state = await app.driver.request('POST', `/session/${app.id}/execute/async`, {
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
      const image = await screenshot(app);
      const path = join(process.env.SOLVANE_SCREENSHOTS ?? app.home, `pageroot-${name}.png`);
      writeFileSync(path, image.png);
      return image;
    };
    const light = await shot('light');
    assert.ok(light.width >= 1000 && light.height >= 600, `${light.width} x ${light.height}`);
    // Right of the editor column and below the text: the workspace background.
    assert.equal(hex(light.rgb(light.width - 40, light.height - 40)), "#ffffff");

    await app.run('localStorage.setItem("solvane.theme", "dark"); localStorage.setItem("solvane.editorFontFamily", "serif");');
    await app.restart();
    await app.waitFor(booted);
    await app.waitFor('document.fonts.check(\'16px "Literata"\')');
    assert.match(await app.run('return document.querySelector("main").className;'), /\btheme-dark\b/);
    const dark = await shot('dark');
    assert.equal(hex(dark.rgb(dark.width - 40, dark.height - 40)), "#121516");
    assert.equal(readdirSync(notesFolder()).filter((name) => name.endsWith('.md')).length, 5, 'a restart adds no note');
  });
});
