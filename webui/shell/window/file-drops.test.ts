import { afterEach, describe, expect, it } from 'vitest';
import { refuseFileDrops } from './file-drops';

function drag(type: string, types: string[]): DragEvent {
  const event = new Event(type, { bubbles: true, cancelable: true }) as DragEvent;
  const data = { types, dropEffect: 'copy' };
  Object.defineProperty(event, 'dataTransfer', { value: data });
  return event;
}

describe('file drops', () => {
  let stop = () => {};
  afterEach(() => stop());

  // A file from a file manager reaches no element and changes nothing;
  // dragged text goes on to the editor.
  it.each([
    [['Files', 'text/uri-list'], true],
    [['text/uri-list', 'text/plain'], true],
    [['text/plain'], false]
  ])('a drag of %j is refused: %s', (types, refused) => {
    stop = refuseFileDrops(window);
    const target = document.createElement('div');
    document.body.append(target);
    const seen: string[] = [];
    for (const type of ['dragenter', 'dragover', 'drop']) target.addEventListener(type, () => seen.push(type));
    for (const type of ['dragenter', 'dragover', 'drop']) {
      const event = drag(type, types);
      target.dispatchEvent(event);
      expect(event.defaultPrevented).toBe(refused);
      if (refused) expect(event.dataTransfer!.dropEffect).toBe('none');
    }
    expect(seen).toEqual(refused ? [] : ['dragenter', 'dragover', 'drop']);
    target.remove();
  });
});
