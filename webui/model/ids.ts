/// Identifiers the page makes: note ids (time-ordered UUIDs) and tab ids.

function hex(bytes: Uint8Array, from: number, to: number): string {
  let text = '';
  for (let i = from; i < to; i++) text += bytes[i].toString(16).padStart(2, '0');
  return text;
}

/// A new note id: a version 7 UUID (RFC 9562) from the current time in
/// milliseconds and the cryptographic random source. Ids of later
/// milliseconds sort after earlier ones as text.
export function newNoteId(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  let time = Date.now();
  for (let i = 5; i >= 0; i--) {
    bytes[i] = time % 256;
    time = Math.floor(time / 256);
  }
  bytes[6] = (bytes[6] & 0x0f) | 0x70;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  return [hex(bytes, 0, 4), hex(bytes, 4, 6), hex(bytes, 6, 8), hex(bytes, 8, 10), hex(bytes, 10, 16)].join('-');
}

/// A tab id, unique within the page's run: the prefix, the time in
/// milliseconds and about ten random base-36 digits.
export function newTabId(prefix = 'tab'): string {
  const random = crypto.getRandomValues(new Uint32Array(2));
  const suffix = (random[0].toString(36) + random[1].toString(36)).padStart(10, '0').slice(-10);
  return `${prefix}-${Date.now()}-${suffix}`;
}
