// The page root in Chromium with the fake bridge: the loading veil and the
// iCloud wait, the theme and the system colour scheme, the sidebar width,
// the embedded editor fonts and the boot veil of the static document.
import assert from 'node:assert/strict';
import { after, describe, test } from 'node:test';
import { openPage } from './support/index.mjs';

const noteA = {
  id: 'note-a',
  title: 'Alpha',
  excerpt: 'newest',
  updatedAt: '2000',
  tags: [],
  content: '---\nid: note-a\ntags: []\n---\n# Alpha\n\nnewest'
};
const noteB = { ...noteA, id: 'note-b', title: 'Beta', updatedAt: '1000', content: '---\nid: note-b\ntags: []\n---\n# Beta' };

function snapshot(notes, icloudPlaceholders = 0) {
  return { path: '/home/n/Documents/Solvane', notes, archivedNotes: [], recentlyDeletedNotes: [], icloudPlaceholders };
}

/// An answer the test gives when it likes: `answer` is the handler,
/// `arrived` resolves when the page asked, `give(value)` answers.
function heldAnswer() {
  let give;
  let arrive;
  const value = new Promise((resolve) => (give = resolve));
  const arrived = new Promise((resolve) => (arrive = resolve));
  return { answer: () => (arrive(), value), arrived, give };
}

const apps = [];
async function open(options) {
  const app = await openPage(options);
  apps.push(app);
  return app;
}
after(async () => {
  for (const app of apps) await app.close();
});

const veil = (page) =>
  page.evaluate(() => {
    const element = document.querySelector('.notes-loading');
    if (!element) return null;
    const box = element.getBoundingClientRect();
    return {
      role: element.getAttribute('role'),
      label: element.getAttribute('aria-label'),
      text: element.textContent.trim(),
      box: [box.left, box.top, box.width, box.height],
      background: getComputedStyle(element).backgroundColor,
      mark: (() => {
        const image = element.querySelector('img');
        const box = image.getBoundingClientRect();
        return [new URL(image.src).pathname, image.naturalWidth > 0, box.width, box.height];
      })()
    };
  });

const editorText = (page) =>
  page.evaluate(() => [...document.querySelectorAll('.cm-content .cm-line')].map((line) => line.textContent).join('\n'));

describe('loading veil', () => {
  test('covers the window until the store answers, then leaves with the stored notes shown', async () => {
    const load = heldAnswer();
    const { page, bridge, pageErrors } = await open({
      fakeBridge: { handlers: { initialize_notes_store: load.answer, read_tag_customization: '{}' } }
    });
    await load.arrived;
    await page.waitForFunction(() => document.querySelector('.notes-loading img')?.complete);
    assert.deepEqual(await veil(page), {
      role: 'status',
      label: 'Loading notes…',
      text: 'Loading notes…',
      box: [0, 0, 1320, 800],
      background: 'rgb(255, 255, 255)',
      mark: ['/app-mark.png', true, 96, 96]
    });
    // The veil is the topmost element over the workspace.
    assert.equal(await page.evaluate(() => document.elementFromPoint(660, 400).closest('.notes-loading') !== null), true);

    load.give(snapshot([noteA, noteB]));
    await page.waitForFunction(() => !document.querySelector('.notes-loading'));
    assert.equal(await editorText(page), '# Alpha\n\nnewest');
    const syncBase = (await bridge.calls()).filter((call) => call.command === 'set_sync_base');
    assert.deepEqual(syncBase.at(-1).args, { id: 'note-a', content: noteA.content });
    assert.deepEqual(pageErrors, []);
  });

  test('leaves at once when the store fails, keeping the demonstration notes', async () => {
    const { page } = await open({
      fakeBridge: { failures: { initialize_notes_store: 'Could not create notes folder: Read-only file system' } }
    });
    await page.waitForFunction(() => document.querySelector('main.workspace') && !document.querySelector('.notes-loading'));
    assert.match(await editorText(page), /^# \S/);
  });

  test('with two iCloud placeholders shows the download text until both notes arrived', async () => {
    const { page, bridge } = await open({
      fakeBridge: { handlers: { initialize_notes_store: snapshot([], 2), read_tag_customization: '{}' } }
    });
    await page.waitForFunction(() => document.querySelector('.notes-loading')?.textContent.includes('iCloud'));
    assert.equal((await veil(page)).label, 'Downloading notes from iCloud…');
    await bridge.emit('solvane:note-changed', noteB);
    await page.waitForFunction(() => document.querySelector('.cm-content')?.textContent === '# Beta');
    assert.notEqual(await veil(page), null);
    await bridge.emit('solvane:note-changed', noteA);
    await page.waitForFunction(() => !document.querySelector('.notes-loading'));
  });

  test('with placeholders that never arrive leaves after 6 seconds', async () => {
    const load = heldAnswer();
    const { page, bridge } = await open({
      fakeBridge: { handlers: { initialize_notes_store: load.answer, read_tag_customization: '{}' } }
    });
    await load.arrived;
    // Page time stands still from here; only runFor moves it.
    await page.clock.install();
    await page.clock.pauseAt(Date.now() + 1000);
    load.give(snapshot([], 2));
    await page.waitForFunction(() => document.querySelector('.notes-loading')?.textContent.includes('iCloud'));
    await bridge.emit('solvane:note-changed', noteB);
    await page.clock.runFor(5900);
    assert.notEqual(await veil(page), null);
    await page.clock.runFor(200);
    await page.waitForFunction(() => !document.querySelector('.notes-loading'));
  });
});

describe('theme', () => {
  const accent = (page) =>
    page.evaluate(() => {
      const root = document.querySelector('main.workspace');
      return { dark: root.classList.contains('theme-dark'), light: root.classList.contains('theme-light'), accent: getComputedStyle(root).getPropertyValue('--accent').trim() };
    });

  test('a stored "system" is not a theme: the page follows the colour scheme live, and "dark" holds over it', async () => {
    const { page } = await open({ fakeBridge: { handlers: { initialize_notes_store: snapshot([noteA]) } } });
    await page.evaluate(() => localStorage.setItem('solvane.theme', 'system'));
    await page.emulateMedia({ colorScheme: 'light' });
    await page.reload();
    await page.waitForSelector('main.workspace');
    assert.deepEqual(await accent(page), { dark: false, light: true, accent: '#3e6f86' });
    await page.emulateMedia({ colorScheme: 'dark' });
    await page.waitForFunction(() => document.querySelector('main.workspace').classList.contains('theme-dark'));
    assert.deepEqual(await accent(page), { dark: true, light: false, accent: '#7fb0c4' });
    assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('main')).backgroundColor), 'rgb(18, 21, 22)');

    await page.evaluate(() => localStorage.setItem('solvane.theme', 'light'));
    await page.reload();
    await page.waitForSelector('main.workspace');
    assert.deepEqual(await accent(page), { dark: false, light: true, accent: '#3e6f86' });
  });

  test('the dark rules outweigh a component rule of the same classes', async () => {
    const { page } = await open({ fakeBridge: { handlers: { initialize_notes_store: snapshot([noteA]) } } });
    await page.evaluate(() => localStorage.setItem('solvane.theme', 'dark'));
    await page.reload();
    await page.waitForSelector('main.workspace.theme-dark');
    const backgrounds = await page.evaluate(() => {
      // A component's own rule: one class and the component's scope class.
      const style = document.head.appendChild(document.createElement('style'));
      style.textContent = '.history-panel.s-1, .notes-column.s-1, .settings-modal.s-1 { background: #fff; }';
      const root = document.querySelector('main.workspace');
      return ['history-panel', 'notes-column', 'settings-modal'].map((name) => {
        const element = root.appendChild(document.createElement('div'));
        element.className = `${name} s-1`;
        return getComputedStyle(element).backgroundColor;
      });
    });
    assert.deepEqual(backgrounds, ['rgb(18, 21, 22)', 'rgb(18, 21, 22)', 'rgba(25, 29, 30, 0.98)']);
  });
});

describe('sidebar width', () => {
  test('follows the columns, the collapse, the workspace mode and the window width', async () => {
    const { page } = await open({ fakeBridge: { handlers: { initialize_notes_store: snapshot([noteA]) } } });
    await page.waitForSelector('main.workspace');
    const widthWith = (classes, columns) =>
      page.evaluate(
        ([extra, tags]) => {
          const probe = document.body.appendChild(document.createElement('div'));
          probe.className = ['workspace', ...extra].join(' ');
          if (tags) probe.style.setProperty('--tag-column-width', tags);
          const shell = probe.appendChild(document.createElement('div'));
          shell.style.width = 'var(--sidebar-width)';
          const width = shell.getBoundingClientRect().width;
          probe.remove();
          return width;
        },
        [classes, columns]
      );
    const cases = [
      ['default', [], null, 448],
      ['columns from the inline style', [], '150px', 398],
      ['collapsed', ['sidebar-collapsed'], null, 0],
      ['collections mode', ['collections-mode'], '150px', 150],
      ['todos mode', ['todos-mode'], null, 200],
      ['collapsed in todos mode', ['todos-mode', 'sidebar-collapsed'], null, 0]
    ];
    for (const [name, classes, tags, expected] of cases) {
      assert.equal(await widthWith(classes, tags), expected, name);
    }
    // The root's own style: the editor shell starts at the sidebar's edge.
    const shellLeft = () => page.evaluate(() => document.querySelector('.editor-shell').getBoundingClientRect().left);
    assert.equal(await widthWith([], null), 448);
    await page.waitForFunction(() => document.querySelector('.editor-shell').getBoundingClientRect().left === 448);
    await page.setViewportSize({ width: 720, height: 800 });
    assert.equal(await widthWith(['collections-mode'], null), 0, 'a 720 px window');
    await page.waitForFunction(() => document.querySelector('.editor-shell').getBoundingClientRect().left === 0);
    await page.setViewportSize({ width: 721, height: 800 });
    assert.equal(await widthWith([], null), 448, 'a 721 px window');
    await page.waitForFunction(() => document.querySelector('.editor-shell').getBoundingClientRect().left === 448);
    assert.equal(await shellLeft(), 448);
  });
});

describe('editor fonts', () => {
  const faces = {
    sans: ['DM Sans', ['/fonts/dm-sans/DMSans-Variable.woff2', '/fonts/dm-sans/DMSans-Italic-Variable.woff2']],
    serif: ['Literata', ['/fonts/literata/Literata-Variable.woff2', '/fonts/literata/Literata-Italic-Variable.woff2']],
    mono: [
      'Commit Mono',
      [
        '/fonts/commit-mono/CommitMono-400-Regular.woff2',
        '/fonts/commit-mono/CommitMono-400-Italic.woff2',
        '/fonts/commit-mono/CommitMono-700-Regular.woff2',
        '/fonts/commit-mono/CommitMono-700-Italic.woff2'
      ]
    ]
  };

  test('each choice loads its faces from the embedded files', async () => {
    const { page } = await open({ fakeBridge: { handlers: { initialize_notes_store: snapshot([noteA]) } } });
    for (const [choice, [family, files]] of Object.entries(faces)) {
      await page.evaluate((value) => localStorage.setItem('solvane.editorFontFamily', value), choice);
      await page.reload();
      await page.waitForSelector('main.workspace .cm-content');
      const loaded = await page.evaluate(async () => {
        const stack = getComputedStyle(document.querySelector('main.workspace')).getPropertyValue('--editor-font-family');
        const sets = await Promise.all(['16px', 'italic 16px', 'bold 16px', 'italic bold 16px'].map((font) => document.fonts.load(`${font} ${stack}`)));
        const urls = performance
          .getEntriesByType('resource')
          .map((entry) => new URL(entry.name).pathname)
          .filter((path) => path.startsWith('/fonts/'));
        return {
          stack: stack.trim(),
          families: [...new Set(sets.flat().map((face) => face.family.replace(/"/g, '')))],
          status: [...new Set(sets.flat().map((face) => face.status))],
          urls: [...new Set(urls)].sort()
        };
      });
      assert.ok(loaded.stack.replace(/"/g, '').startsWith(`${family},`), loaded.stack);
      assert.deepEqual(loaded.families, [family], choice);
      assert.deepEqual(loaded.status, ['loaded'], choice);
      for (const file of files) assert.ok(loaded.urls.includes(file), `${choice}: ${file} in ${loaded.urls}`);
      // The editor text is set in the chosen family.
      const editorFamily = await page.evaluate(() => getComputedStyle(document.querySelector('.cm-content')).fontFamily);
      assert.ok(editorFamily.replace(/"/g, '').startsWith(family), editorFamily);
    }
  });
});

describe('boot veil of the static document', () => {
  const iPhone = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148';

  // Reloads with the page's modules held back, so the static document alone
  // shows; answers the function that lets them load.
  async function reloadWithoutModules(page) {
    let release;
    const released = new Promise((resolve) => (release = resolve));
    await page.route('**/_app/**', async (route) => {
      await released;
      // Removing the route may already have let the request go on.
      await route.continue().catch(() => undefined);
    });
    await page.reload({ waitUntil: 'commit' });
    await page.waitForSelector('#app-boot-loader', { state: 'attached' });
    return async () => {
      release();
      await page.unroute('**/_app/**');
    };
  }

  const loader = (page) =>
    page.evaluate(() => {
      const element = document.getElementById('app-boot-loader');
      const style = getComputedStyle(element);
      const box = element.getBoundingClientRect();
      return {
        html: [...document.documentElement.classList].sort().join(' '),
        display: style.display,
        background: style.backgroundColor,
        spinnerTop: getComputedStyle(element.querySelector('.boot-spinner')).borderTopColor,
        zIndex: style.zIndex,
        box: [box.width, box.height],
        label: element.textContent.trim(),
        hidden: element.getAttribute('aria-hidden')
      };
    });

  test('never shows on the desktop', async () => {
    const { page } = await open({ fakeBridge: { handlers: { initialize_notes_store: snapshot([noteA]) } } });
    const release = await reloadWithoutModules(page);
    assert.equal((await loader(page)).display, 'none');
    await release();
  });

  test('on an iPhone covers the window in the stored or the system scheme until the workspace mounts', async () => {
    const { page } = await open({ fakeBridge: { handlers: { initialize_notes_store: snapshot([noteA]) } } });
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setUserAgentOverride', { userAgent: iPhone });
    const shown = (html, background, spinnerTop) => ({
      html,
      display: 'flex',
      background,
      spinnerTop,
      zIndex: '2147483000',
      box: [1320, 800],
      label: 'Loading notes…',
      hidden: 'true'
    });
    const light = ['rgb(255, 255, 255)', 'rgb(62, 111, 134)'];
    const dark = ['rgb(18, 21, 22)', 'rgb(127, 176, 196)'];
    const cases = [
      ['system light, nothing stored', 'light', null, shown('boot-loading', ...light)],
      ['system dark, nothing stored', 'dark', null, shown('boot-loading', ...dark)],
      ['system dark, stored light', 'dark', 'light', shown('boot-light boot-loading', ...light)],
      ['system light, stored dark', 'light', 'dark', shown('boot-dark boot-loading', ...dark)],
      ['system light, stored auto', 'light', 'auto', shown('boot-loading', ...light)]
    ];
    for (const [name, scheme, stored, expected] of cases) {
      await page.emulateMedia({ colorScheme: scheme });
      await page.evaluate((value) => (value === null ? localStorage.clear() : localStorage.setItem('solvane.theme', value)), stored);
      const release = await reloadWithoutModules(page);
      assert.deepEqual(await loader(page), expected, name);
      await release();
      await page.waitForSelector('main.workspace');
      assert.equal((await loader(page)).display, 'none', `${name}: gone once the workspace is there`);
    }
  });

  test('on an iPhone without web storage the system scheme decides', async () => {
    const { page } = await open({ fakeBridge: { handlers: { initialize_notes_store: snapshot([noteA]) } } });
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setUserAgentOverride', { userAgent: iPhone });
    await page.addInitScript(() => {
      Object.defineProperty(window, 'localStorage', {
        get() {
          throw new DOMException('The operation is insecure.', 'SecurityError');
        }
      });
    });
    await page.emulateMedia({ colorScheme: 'dark' });
    const release = await reloadWithoutModules(page);
    const state = await loader(page);
    assert.deepEqual([state.html, state.display, state.background], ['boot-loading', 'flex', 'rgb(18, 21, 22)']);
    await release();
    await page.waitForSelector('main.workspace.theme-dark');
    assert.equal((await loader(page)).display, 'none');
  });
});
