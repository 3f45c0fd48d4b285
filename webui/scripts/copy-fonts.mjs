// Copies the open fonts the page embeds from their npm packages into
// static/fonts, under the paths the style sheet names, with their licences.
import { copyFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';

const webui = join(import.meta.dirname, '..');
const modules = join(webui, 'node_modules');
const fonts = join(webui, 'static', 'fonts');

const copies = [
  ['@fontsource-variable/dm-sans/files/dm-sans-latin-wght-normal.woff2', 'dm-sans/DMSans-Variable.woff2'],
  ['@fontsource-variable/dm-sans/files/dm-sans-latin-wght-italic.woff2', 'dm-sans/DMSans-Italic-Variable.woff2'],
  ['@fontsource-variable/dm-sans/LICENSE', 'dm-sans/OFL.txt'],
  ['@fontsource-variable/literata/files/literata-latin-wght-normal.woff2', 'literata/Literata-Variable.woff2'],
  ['@fontsource-variable/literata/files/literata-latin-wght-italic.woff2', 'literata/Literata-Italic-Variable.woff2'],
  ['@fontsource-variable/literata/LICENSE', 'literata/OFL.txt'],
  ['@fontsource/commit-mono/files/commit-mono-latin-400-normal.woff2', 'commit-mono/CommitMono-400-Regular.woff2'],
  ['@fontsource/commit-mono/files/commit-mono-latin-400-italic.woff2', 'commit-mono/CommitMono-400-Italic.woff2'],
  ['@fontsource/commit-mono/files/commit-mono-latin-700-normal.woff2', 'commit-mono/CommitMono-700-Regular.woff2'],
  ['@fontsource/commit-mono/files/commit-mono-latin-700-italic.woff2', 'commit-mono/CommitMono-700-Italic.woff2'],
  ['@fontsource/commit-mono/LICENSE', 'commit-mono/OFL.txt']
];

for (const [from, to] of copies) {
  const target = join(fonts, to);
  mkdirSync(dirname(target), { recursive: true });
  copyFileSync(join(modules, from), target);
}
