/// The icon a tag shows: the user's choice when there is one, else a glyph
/// picked by the last segment of the tag's path from a fixed word map.

import { defaultGlyph } from './glyphs';

/// The value that shows the application mark.
export const appMarkIcon = 'app-mark';

/// The image of the application mark.
export const appMarkSource = '/app-mark.png';

const wordsByGlyph: Readonly<Record<string, string>> = {
  pen: 'note notes writing editor draft drafts blog',
  calendar: 'journal diary meeting meetings daily weekly calendar schedule planning events',
  book: 'book books reading library read',
  graduation: 'study studies school class classes course courses learning education university college',
  briefcase: 'work job jobs career business client clients',
  package: 'project projects product',
  rocket: 'launch startup',
  target: 'goal goals objective okr',
  checklist: 'task tasks todo todos checklist',
  code: 'code coding dev development programming software engineering tech',
  chart: 'data analytics stats metrics dashboard report reports',
  wallet: 'finance money budget',
  card: 'expenses bills banking invoice invoices payments',
  user: 'personal me profile',
  heart: 'family health',
  chat: 'friends messages chat social',
  phone: 'contacts',
  dumbbell: 'fitness gym workout workouts exercise running',
  home: 'home house',
  leaf: 'garden gardening nature plants outdoors',
  carrot: 'food recipe recipes cooking meals',
  coffee: 'coffee cafe',
  cart: 'shopping groceries grocery',
  plane: 'travel trips vacation holiday flights',
  'map-pin': 'trip places',
  car: 'car',
  lightbulb: 'idea ideas inspiration',
  palette: 'art design creative',
  camera: 'photo photos photography',
  music: 'music playlist',
  gamepad: 'gaming games',
  bell: 'reminder reminders',
  clock: 'time',
  mail: 'email mail inbox',
  star: 'favorites favourite',
  flag: 'important',
  folder: 'archive files',
  bookmark: 'bookmarks',
  lock: 'security passwords',
  cloud: 'weather',
  gift: 'gift gifts wishlist',
  trophy: 'awards achievements'
};

/// Word to glyph: the default icon of a tag whose last segment is the word.
export const tagIconWords: ReadonlyMap<string, string> = new Map(
  Object.entries(wordsByGlyph).flatMap(([glyph, words]) => words.split(' ').map((word) => [word, glyph] as const))
);

/// The glyph of a tag path: its last segment (lower case, trimmed, only
/// "a"-"z", "0"-"9" and "-" kept, empty segments dropped) looked up in the
/// word map; "hash" otherwise.
export function defaultTagIcon(tagPath: string): string {
  const segments = tagPath
    .split('/')
    .map((segment) => segment.toLowerCase().trim().replace(/[^a-z0-9-]/g, ''))
    .filter((segment) => segment !== '');
  const last = segments[segments.length - 1];
  return (last !== undefined && tagIconWords.get(last)) || defaultGlyph;
}

/// The icon a tag shows: the custom icon when it is not empty, else its
/// default glyph.
export function tagIconFor(tagPath: string, customIcon?: string | null): string {
  return customIcon ? customIcon : defaultTagIcon(tagPath);
}
