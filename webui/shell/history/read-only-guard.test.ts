import { afterEach, describe, expect, it, vi } from 'vitest';
import { guardReadOnlyEdits } from './read-only-guard';

afterEach(() => {
  document.body.innerHTML = '';
});

function setup(readOnly = true) {
  const outer = document.createElement('div');
  const inner = document.createElement('div');
  outer.appendChild(inner);
  document.body.appendChild(outer);
  const request = vi.fn(() => readOnly);
  const seen = vi.fn();
  for (const type of ['keydown', 'beforeinput', 'paste', 'cut', 'drop']) inner.addEventListener(type, seen);
  const stop = guardReadOnlyEdits(outer, request);
  const fire = (event: Event) => {
    inner.dispatchEvent(event);
    return event;
  };
  return { request, seen, stop, fire };
}

const key = (key: string, init: KeyboardEventInit = {}) => new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init });
const other = (type: string) => new Event(type, { bubbles: true, cancelable: true });

describe('guardReadOnlyEdits', () => {
  it.each<[string, Event, boolean]>([
    ['a letter', key('a'), true],
    ['a capital with Shift', key('A', { shiftKey: true }), true],
    ['an emoji', key('😀'), true],
    ['Backspace', key('Backspace'), true],
    ['Delete', key('Delete'), true],
    ['Enter', key('Enter'), true],
    ['an arrow key', key('ArrowLeft'), false],
    ['a Control shortcut', key('c', { ctrlKey: true }), false],
    ['a Command shortcut', key('v', { metaKey: true }), false],
    ['an Alt key', key('x', { altKey: true }), false],
    ['Escape', key('Escape'), false],
    ['text input', other('beforeinput'), true],
    ['paste', other('paste'), true],
    ['cut', other('cut'), true],
    ['drop', other('drop'), true]
  ])('%s', (_name, event, stopped) => {
    const { request, seen, fire } = setup();
    fire(event);
    expect(request).toHaveBeenCalledTimes(stopped ? 1 : 0);
    expect(event.defaultPrevented).toBe(stopped);
    expect(seen).toHaveBeenCalledTimes(stopped ? 0 : 1);
  });

  it('lets everything through while the note is editable, and after it stops watching', () => {
    const { request, seen, stop, fire } = setup(false);
    expect(fire(key('a')).defaultPrevented).toBe(false);
    expect(request).toHaveBeenCalledTimes(1);
    stop();
    fire(other('paste'));
    expect(request).toHaveBeenCalledTimes(1);
    expect(seen).toHaveBeenCalledTimes(2);
  });
});
