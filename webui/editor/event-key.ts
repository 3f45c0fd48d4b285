/// Which key a key event is, as the web view delivers it. WebKitGTK gives
/// some key presses (Shift+Tab, whose X key is ISO_Left_Tab, among them) the
/// key "Unidentified" and names them only by their physical code; those
/// keys are named here from the code. Every key handler of the page asks
/// this helper instead of reading `event.key`.

// Keys that the code names as well as the key would: the code's own name,
// or the key it stands for.
const keysByCode: Record<string, string> = {
  Tab: 'Tab',
  Escape: 'Escape',
  Enter: 'Enter',
  NumpadEnter: 'Enter',
  Backspace: 'Backspace',
  Delete: 'Delete',
  ArrowDown: 'ArrowDown',
  ArrowUp: 'ArrowUp',
  ArrowLeft: 'ArrowLeft',
  ArrowRight: 'ArrowRight',
  Home: 'Home',
  End: 'End',
  PageUp: 'PageUp',
  PageDown: 'PageDown',
  Space: ' '
};

/// The key of an event: its `key`, or, where the web view left that
/// unidentified, the key its code stands for ("Unidentified" when the code
/// names none either).
export function keyOf(event: Pick<KeyboardEvent, 'key' | 'code'>): string {
  const { key } = event;
  if (key !== undefined && key !== '' && key !== 'Unidentified') return key;
  return keysByCode[event.code] ?? 'Unidentified';
}
