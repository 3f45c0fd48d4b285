import { LanguageDescription, LanguageSupport, StreamLanguage } from '@codemirror/language';

/// Grammars of fenced code blocks, each loaded the first time a block needs
/// it.
export const codeLanguages: readonly LanguageDescription[] = [
  LanguageDescription.of({
    name: 'C',
    alias: ['c'],
    extensions: ['c', 'h'],
    load: () => import('@codemirror/lang-cpp').then((m) => m.cpp())
  }),
  LanguageDescription.of({
    name: 'C++',
    alias: ['cpp', 'c++', 'cc', 'cxx', 'hpp'],
    extensions: ['cpp', 'cc', 'cxx', 'hpp', 'hh', 'hxx'],
    load: () => import('@codemirror/lang-cpp').then((m) => m.cpp())
  }),
  LanguageDescription.of({
    name: 'CSS',
    alias: ['css'],
    extensions: ['css'],
    load: () => import('@codemirror/lang-css').then((m) => m.css())
  }),
  LanguageDescription.of({
    name: 'Go',
    alias: ['go', 'golang'],
    extensions: ['go'],
    load: () => import('@codemirror/lang-go').then((m) => m.go())
  }),
  LanguageDescription.of({
    name: 'HTML',
    alias: ['html', 'htm'],
    extensions: ['html', 'htm'],
    load: () => import('@codemirror/lang-html').then((m) => m.html())
  }),
  LanguageDescription.of({
    name: 'Java',
    alias: ['java'],
    extensions: ['java'],
    load: () => import('@codemirror/lang-java').then((m) => m.java())
  }),
  LanguageDescription.of({
    name: 'JavaScript',
    alias: ['javascript', 'js', 'mjs', 'cjs'],
    extensions: ['js', 'mjs', 'cjs'],
    load: () => import('@codemirror/lang-javascript').then((m) => m.javascript())
  }),
  LanguageDescription.of({
    name: 'JSX',
    alias: ['jsx'],
    extensions: ['jsx'],
    load: () => import('@codemirror/lang-javascript').then((m) => m.javascript({ jsx: true }))
  }),
  LanguageDescription.of({
    name: 'JSON',
    alias: ['json'],
    extensions: ['json', 'map'],
    load: () => import('@codemirror/lang-json').then((m) => m.json())
  }),
  LanguageDescription.of({
    name: 'PHP',
    alias: ['php'],
    extensions: ['php'],
    load: () => import('@codemirror/lang-php').then((m) => m.php({ plain: true }))
  }),
  LanguageDescription.of({
    name: 'Python',
    alias: ['python', 'py'],
    extensions: ['py', 'pyw'],
    load: () => import('@codemirror/lang-python').then((m) => m.python())
  }),
  LanguageDescription.of({
    name: 'Rust',
    alias: ['rust', 'rs'],
    extensions: ['rs'],
    load: () => import('@codemirror/lang-rust').then((m) => m.rust())
  }),
  LanguageDescription.of({
    name: 'Sass',
    alias: ['sass'],
    extensions: ['sass'],
    load: () => import('@codemirror/lang-sass').then((m) => m.sass({ indented: true }))
  }),
  LanguageDescription.of({
    name: 'SCSS',
    alias: ['scss'],
    extensions: ['scss'],
    load: () => import('@codemirror/lang-sass').then((m) => m.sass())
  }),
  LanguageDescription.of({
    name: 'SQL',
    alias: ['sql', 'mysql', 'postgres', 'postgresql', 'sqlite'],
    extensions: ['sql'],
    load: () => import('@codemirror/lang-sql').then((m) => m.sql({ dialect: m.StandardSQL }))
  }),
  LanguageDescription.of({
    name: 'TSX',
    alias: ['tsx'],
    extensions: ['tsx'],
    load: () => import('@codemirror/lang-javascript').then((m) => m.javascript({ jsx: true, typescript: true }))
  }),
  LanguageDescription.of({
    name: 'TypeScript',
    alias: ['typescript', 'ts'],
    extensions: ['ts', 'mts', 'cts'],
    load: () => import('@codemirror/lang-javascript').then((m) => m.javascript({ typescript: true }))
  }),
  LanguageDescription.of({
    name: 'WebAssembly',
    alias: ['wasm', 'wast', 'wat'],
    extensions: ['wat', 'wast'],
    load: () => import('@codemirror/lang-wast').then((m) => m.wast())
  }),
  LanguageDescription.of({
    name: 'XML',
    alias: ['xml', 'svg'],
    extensions: ['xml', 'svg'],
    load: () => import('@codemirror/lang-xml').then((m) => m.xml())
  }),
  LanguageDescription.of({
    name: 'YAML',
    alias: ['yaml', 'yml'],
    extensions: ['yaml', 'yml'],
    load: () => import('@codemirror/lang-yaml').then((m) => m.yaml())
  })
];

// Elixir blocks borrow the Ruby stream grammar; Ruby itself has no entry.
const elixir = LanguageDescription.of({
  name: 'Elixir',
  alias: ['ex', 'exs'],
  load: () =>
    import('@codemirror/legacy-modes/mode/ruby').then((m) => new LanguageSupport(StreamLanguage.define(m.ruby)))
});

/// The grammar of a fenced code block from its info string (its first word,
/// matched against the names and aliases without regard to case, fuzzily),
/// or null.
export function codeLanguageFor(info: string): LanguageDescription | null {
  const word = info.trim().split(/\s+/)[0] ?? '';
  if (!word) return null;
  if (['elixir', 'ex', 'exs'].includes(word.toLowerCase())) return elixir;
  return LanguageDescription.matchLanguageName(codeLanguages, word, true);
}
