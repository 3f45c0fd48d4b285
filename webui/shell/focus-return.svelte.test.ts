// Where the focus goes when a layer over the editor closes, decided from
// what held it before, while and after the layer was open.
import { flushSync } from 'svelte';
import { afterEach, describe, expect, it } from 'vitest';
import type { Workspace } from '$model/workspace.svelte';
import { holdFocus, modalLayerOpen, returnFocusOnClose } from './focus-return.svelte';

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

function fixture() {
  const editor = document.createElement('div');
  editor.className = 'cm-editor';
  editor.tabIndex = 0;
  const layer = document.createElement('input');
  const elsewhere = document.createElement('input');
  document.body.append(editor, layer, elsewhere);
  const store = { panes: { activeEditorPane: 'primary' }, editing: { editor: () => ({ focus: () => editor.focus() }) } } as unknown as Workspace;
  let open = $state(false);
  const cleanup = $effect.root(() => returnFocusOnClose(() => open, () => store));
  const setOpen = (value: boolean) => {
    open = value;
    flushSync();
  };
  return { editor, layer, elsewhere, setOpen, cleanup };
}

let cleanups: (() => void)[] = [];
afterEach(() => {
  for (const cleanup of cleanups) cleanup();
  cleanups = [];
  document.body.replaceChildren();
});

describe('returnFocusOnClose', () => {
  // What happens between the close and the next frame.
  it.each<[string, (f: ReturnType<typeof fixture>) => void, 'editor' | 'layer' | 'elsewhere']>([
    ['the layer took the focus and left with it', (f) => f.layer.remove(), 'editor'],
    ['the layer still fades out holding the focus', () => undefined, 'editor'],
    ["the layer's action focused something else", (f) => f.elsewhere.focus(), 'elsewhere']
  ])('%s', async (_name, afterClose, expected) => {
    const f = fixture();
    cleanups.push(f.cleanup);
    f.editor.focus();
    f.setOpen(true);
    f.layer.focus();
    f.setOpen(false);
    afterClose(f);
    await nextFrame();
    expect(document.activeElement).toBe(f[expected]);
  });

  it('leaves the focus where it stayed while the layer was open', async () => {
    const f = fixture();
    cleanups.push(f.cleanup);
    f.elsewhere.focus();
    f.setOpen(true);
    f.setOpen(false);
    await nextFrame();
    expect(document.activeElement).toBe(f.elsewhere);
  });
});

describe('holdFocus', () => {
  function layerFixture() {
    const editor = document.createElement('div');
    editor.className = 'cm-editor';
    const content = editor.appendChild(document.createElement('div'));
    content.tabIndex = 0;
    const dialog = document.createElement('div');
    dialog.tabIndex = -1;
    dialog.innerHTML = '<button class="one">one</button><select class="two"></select><button class="three" disabled>three</button><button class="four">four</button>';
    document.body.append(editor);
    content.focus();
    document.body.append(dialog);
    const release = holdFocus()(dialog);
    const press = (target: Element, init: KeyboardEventInit) => {
      const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
      target.dispatchEvent(event);
      return event;
    };
    return { content, dialog, release, press, at: (selector: string) => dialog.querySelector(selector)! };
  }

  it('takes the focus, keeps Tab and an unidentified Shift+Tab inside, and gives it back', () => {
    const f = layerFixture();
    expect(modalLayerOpen()).toBe(true);
    expect(document.activeElement).toBe(f.at('.one'));
    const steps: [KeyboardEventInit, string][] = [
      [{ key: 'Tab', code: 'Tab' }, '.two'],
      [{ key: 'Tab', code: 'Tab' }, '.four'],
      [{ key: 'Tab', code: 'Tab' }, '.one'],
      [{ key: 'Unidentified', code: 'Tab', shiftKey: true }, '.four']
    ];
    for (const [init, selector] of steps) {
      expect(f.press(document.activeElement!, init).defaultPrevented).toBe(true);
      expect(document.activeElement).toBe(f.at(selector));
    }
    f.release();
    f.dialog.remove();
    expect(modalLayerOpen()).toBe(false);
    expect(document.activeElement).toBe(f.content);
  });

  it('keeps a key aimed at the editor behind from it', () => {
    const f = layerFixture();
    const seen: string[] = [];
    f.content.addEventListener('keydown', (event) => seen.push(event.key));
    const event = f.press(f.content, { key: 'z', code: 'KeyZ' });
    expect(event.defaultPrevented).toBe(true);
    expect(seen).toEqual([]);
    expect(f.dialog.contains(document.activeElement)).toBe(true);
    f.release();
  });
});
