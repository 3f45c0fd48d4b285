import { describe, expect, it } from 'vitest';
import { keyOf } from './event-key';

describe('keyOf', () => {
  // Key presses as WebKitGTK delivers them.
  it.each([
    ['Shift+Tab (ISO_Left_Tab)', { key: 'Unidentified', code: 'Tab' }, 'Tab'],
    ['Tab', { key: 'Tab', code: 'Tab' }, 'Tab'],
    ['Enter on the keypad, unidentified', { key: 'Unidentified', code: 'NumpadEnter' }, 'Enter'],
    ['Escape without a key', { key: '', code: 'Escape' }, 'Escape'],
    ['a letter', { key: 'q', code: 'KeyQ' }, 'q'],
    ['a letter of another layout', { key: 'й', code: 'KeyQ' }, 'й'],
    ['a key nothing names', { key: 'Unidentified', code: 'Lang3' }, 'Unidentified']
  ])('%s is %j', (_name, event, key) => {
    expect(keyOf(event)).toBe(key);
  });

});
