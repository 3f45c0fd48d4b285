// Installation into a prefix: the application and its save dialog, a valid
// desktop entry, the icons, and the installed program running from there
// with the window class its desktop entry names.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { accessSync, constants, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { root, visibleWindows, waitUntil } from './support/app_driver.mjs';
import { LiveApp } from './support/use_app.mjs';

const iconSizes = [16, 22, 24, 32, 48, 64, 128, 256, 512];

function run(program, ...args) {
  return spawnSync(program, args, { encoding: 'utf8' });
}

/// The keys of the desktop entry's main group.
function desktopEntry(path) {
  const keys = {};
  let group;
  for (const line of readFileSync(path, 'utf8').split('\n')) {
    if (line.startsWith('[')) group = line;
    else if (group === '[Desktop Entry]' && line.includes('=')) {
      const at = line.indexOf('=');
      keys[line.slice(0, at)] = line.slice(at + 1);
    }
  }
  return keys;
}

/// Width and height from a PNG's header.
function pngSize(path) {
  const bytes = readFileSync(path);
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG', `${path} is a PNG`);
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

describe('installing into a prefix', () => {
  let prefix;
  const entryPath = () => join(prefix, 'share/applications/solvane.desktop');

  before(() => {
    prefix = mkdtempSync(join(tmpdir(), 'solvane-prefix-'));
    const installed = run('cmake', '--install', join(root, 'build'), '--prefix', prefix);
    assert.equal(installed.status, 0, installed.stderr);
  });

  after(() => rmSync(prefix, { recursive: true, force: true }));

  test('installs both programs, a valid desktop entry and the icon in the hicolor sizes', () => {
    for (const program of ['solvane', 'solvane-save-dialog']) accessSync(join(prefix, 'bin', program), constants.X_OK);
    const validated = run('desktop-file-validate', entryPath());
    assert.equal(validated.status, 0, validated.stdout + validated.stderr);
    const entry = desktopEntry(entryPath());
    assert.equal(entry.Type, 'Application');
    assert.equal(entry.Name, 'Solvane');
    assert.equal(entry.Exec, join(prefix, 'bin/solvane'));
    assert.equal(entry.Icon, 'solvane');
    assert.equal(entry.Categories, 'Office;TextEditor;');
    assert.equal(entry.StartupWMClass, 'Solvane');
    for (const size of iconSizes) {
      assert.deepEqual(pngSize(join(prefix, `share/icons/hicolor/${size}x${size}/apps/solvane.png`)), [size, size]);
    }
    assert.match(readFileSync(join(prefix, 'share/icons/hicolor/scalable/apps/solvane.svg'), 'utf8'), /<svg/);
  });

  test('the installed program runs from its prefix in the window its desktop entry names and starts the installed save dialog', async () => {
    const app = await LiveApp.start({ env: { SOLVANE_SAVE_DIALOG: '' }, binary: join(prefix, 'bin/solvane') });
    try {
      const [{ id }] = visibleWindows();
      const wmClass = run('xprop', '-id', id, 'WM_CLASS').stdout;
      // The instance is the desktop entry's name, the class its StartupWMClass.
      assert.match(wmClass, /= "solvane", "Solvane"$/m);
      assert.equal(desktopEntry(entryPath()).StartupWMClass, 'Solvane');

      // The export command blocks the window until the dialog ends.
      const exported = app.invoke('export_note', { id: 'installed', content: '# Installed\n\nFrom the prefix.' });
      await waitUntil(() => visibleWindows('Export Note').length === 1, { what: 'the save dialog' });
      const [dialog] = visibleWindows('Export Note');
      run('xdotool', 'windowactivate', '--sync', dialog.id);
      assert.equal(run('xdotool', 'key', 'Return').status, 0);
      const pdf = join(app.home, 'Documents/Installed.pdf');
      assert.deepEqual(await exported, { ok: { exported: true, path: pdf, format: 'pdf' } });
      assert.ok(existsSync(pdf));
      assert.equal(readFileSync(pdf).subarray(0, 5).toString('latin1'), '%PDF-');
    } finally {
      await app.stop();
    }
  });
});
