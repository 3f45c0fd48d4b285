/// The editor's two completion lists: slash commands ("/" at a line start or
/// after white space) and record types (":::" at a line start).
import {
  autocompletion,
  closeCompletion,
  completionStatus,
  startCompletion,
  type Completion,
  type CompletionContext,
  type CompletionResult
} from '@codemirror/autocomplete';
import { EditorSelection, Prec, type EditorState, type Extension } from '@codemirror/state';
import { EditorView, ViewPlugin, keymap, type ViewUpdate } from '@codemirror/view';
import { compareText } from '../model/collate';
import { overlapsCode } from './code-spans';
import { recordOpeningType, type RecordTypeTemplate } from '../model/records';

/// A "/" trigger before the cursor.
export interface SlashTrigger {
  query: string;
  queryFrom: number;
  replaceFrom: number;
  isLineStart: boolean;
  linePrefix: string;
}

/// A ":::" trigger before the cursor.
export interface RecordTrigger {
  query: string;
  queryFrom: number;
  replaceFrom: number;
}

const slashPattern = /(^|\s)\/([A-Za-z0-9-]*)$/;
const recordPattern = /^\s*(?:[-*+]\s+|#\s+)?:::\s*([A-Za-z0-9_-]*)$/;

function textBefore(state: EditorState, pos: number): { text: string; lineFrom: number } {
  const line = state.doc.lineAt(pos);
  return { text: state.sliceDoc(line.from, pos), lineFrom: line.from };
}

/// The slash trigger ending at `pos`, or null; a "/" inside code (a path
/// in a shell block, inline code) is none.
export function slashTrigger(state: EditorState, pos: number): SlashTrigger | null {
  const { text, lineFrom } = textBefore(state, pos);
  const match = slashPattern.exec(text);
  if (!match) return null;
  const query = match[2];
  const slash = text.length - query.length - 1;
  if (overlapsCode(state, lineFrom + slash, lineFrom + slash + 1)) return null;
  const prefix = text.slice(0, slash);
  const isLineStart = /^\s*$/.test(prefix);
  return {
    query: query.toLowerCase(),
    queryFrom: pos - query.length,
    replaceFrom: lineFrom + slash,
    isLineStart,
    linePrefix: isLineStart ? prefix : ''
  };
}

/// The record trigger ending at `pos`, or null.
export function recordTrigger(state: EditorState, pos: number): RecordTrigger | null {
  const { text, lineFrom } = textBefore(state, pos);
  const match = recordPattern.exec(text);
  if (!match) return null;
  return { query: match[1].toLowerCase(), queryFrom: pos - match[1].length, replaceFrom: lineFrom };
}

/// Whether the line at `pos` lies inside a record block opened above it.
export function insideRecordBlock(state: EditorState, pos: number): boolean {
  const lineNumber = state.doc.lineAt(pos).number;
  let open = false;
  for (let n = 1; n < lineNumber; n++) {
    const text = state.doc.line(n).text;
    if (!open) open = recordOpeningType(text) !== null;
    else if (text.trim() === ':::') open = false;
  }
  return open;
}

export type SlashIcon =
  | 'heading1'
  | 'heading2'
  | 'heading3'
  | 'bold'
  | 'italic'
  | 'underline'
  | 'highlight'
  | 'strike'
  | 'code'
  | 'codeblock'
  | 'quote'
  | 'list'
  | 'numbered'
  | 'todo'
  | 'record'
  | 'divider';

/// One slash command: the text it inserts in place of "/query" and where
/// the cursor goes within it (or the range it selects).
export interface SlashCommand {
  label: string;
  detail: string;
  aliases: string[];
  icon: SlashIcon;
  insert: string;
  cursor: number;
  selectTo?: number;
}

const fence = '```';

export const slashCommands: readonly SlashCommand[] = [
  { label: 'H1 Header', detail: 'Large section heading', aliases: ['h1', 'title', 'heading'], icon: 'heading1', insert: '# ', cursor: 2 },
  { label: 'H2 Header', detail: 'Medium section heading', aliases: ['h2', 'heading'], icon: 'heading2', insert: '## ', cursor: 3 },
  { label: 'H3 Header', detail: 'Small section heading', aliases: ['h3', 'heading'], icon: 'heading3', insert: '### ', cursor: 4 },
  { label: 'Bold', detail: 'Bold text', aliases: ['strong'], icon: 'bold', insert: '****', cursor: 2 },
  { label: 'Italic', detail: 'Italic text', aliases: ['emphasis', 'em'], icon: 'italic', insert: '**', cursor: 1 },
  { label: 'Underline', detail: 'Underline text', aliases: ['u'], icon: 'underline', insert: '<u></u>', cursor: 3 },
  { label: 'Highlight', detail: 'Yellow highlight', aliases: ['mark'], icon: 'highlight', insert: '====', cursor: 2 },
  {
    label: 'Strike Through',
    detail: 'Struck-through text',
    aliases: ['strikethrough', 'strike'],
    icon: 'strike',
    insert: '~~text~~',
    cursor: 2,
    selectTo: 6
  },
  { label: 'Inline Code', detail: 'Inline code', aliases: ['inline code', 'monospace'], icon: 'code', insert: '``', cursor: 1 },
  {
    label: 'Code Block',
    detail: 'Code block',
    aliases: ['fenced code', 'pre'],
    icon: 'codeblock',
    insert: `${fence}\n\n${fence}`,
    cursor: 4
  },
  { label: 'Quote', detail: 'Quote block', aliases: ['blockquote'], icon: 'quote', insert: '> ', cursor: 2 },
  { label: 'Bulleted List', detail: 'Bulleted list', aliases: ['bullet', 'bulleted'], icon: 'list', insert: '- ', cursor: 2 },
  { label: 'Numbered List', detail: 'Numbered list', aliases: ['ordered', 'number'], icon: 'numbered', insert: '1. ', cursor: 3 },
  { label: 'Todo', detail: 'Task item', aliases: ['task', 'checkbox', 'checklist'], icon: 'todo', insert: '- [ ] ', cursor: 6 },
  { label: 'Record', detail: 'Structured record block', aliases: ['collection', 'database', 'type'], icon: 'record', insert: ':::', cursor: 3 },
  { label: 'Divider', detail: 'Divider line', aliases: ['rule', 'hr', 'horizontal'], icon: 'divider', insert: '---', cursor: 3 }
];

function searchText(command: SlashCommand): string {
  return [command.label, command.detail, ...command.aliases].join(' ').toLowerCase();
}

/// The commands whose label, detail or aliases contain `query`, in list
/// order.
export function matchingSlashCommands(query: string): SlashCommand[] {
  return slashCommands.filter((command) => searchText(command).includes(query));
}

/// Replaces the "/query" before `pos` with the command's text. Nothing on a
/// read-only state or when no slash trigger ends at `pos`.
export function applySlashCommand(view: EditorView, command: SlashCommand, pos: number): boolean {
  const { state } = view;
  if (state.readOnly) return false;
  const trigger = slashTrigger(state, pos);
  if (!trigger) return false;
  const at = trigger.replaceFrom;
  view.dispatch({
    changes: { from: at, to: pos, insert: command.insert },
    selection:
      command.selectTo === undefined
        ? EditorSelection.cursor(at + command.cursor)
        : EditorSelection.range(at + command.cursor, at + command.selectTo),
    userEvent: 'input.slash-command',
    scrollIntoView: true
  });
  if (command.icon === 'record') queueMicrotask(() => startCompletion(view));
  return true;
}

function slashSource(context: CompletionContext): CompletionResult | null {
  const { state, pos } = context;
  const trigger = slashTrigger(state, pos);
  if (!trigger || insideRecordBlock(state, pos)) return null;
  const commands = matchingSlashCommands(trigger.query);
  if (!commands.length) return null;
  return {
    from: trigger.queryFrom,
    to: pos,
    filter: false,
    options: commands.map((command) => ({
      label: command.label,
      detail: command.detail,
      type: `slash-${command.icon}`,
      apply: (view: EditorView, _completion: Completion, _from: number, to: number) => {
        applySlashCommand(view, command, to);
      }
    }))
  };
}

export const builtInRecordTypes: readonly RecordTypeTemplate[] = [
  { type: 'quote', count: 0, fields: ['author', 'book', 'page'] },
  { type: 'book', count: 0, fields: ['title', 'author'] },
  { type: 'recipe', count: 0, fields: ['title', 'servings', 'time', 'ingredients', 'steps'] }
];

/// The built-in record types merged with the given ones (a given type keeps
/// its fields, followed by the built-in fields it lacks), sorted by type.
export function withBuiltInRecordTypes(given: readonly RecordTypeTemplate[]): RecordTypeTemplate[] {
  const byType = new Map<string, RecordTypeTemplate>();
  for (const template of builtInRecordTypes) byType.set(template.type, { ...template, fields: [...template.fields] });
  for (const template of given) {
    const builtIn = builtInRecordTypes.find((entry) => entry.type === template.type);
    const fields = [...new Set([...template.fields, ...(builtIn?.fields ?? [])])];
    byType.set(template.type, { ...template, fields });
  }
  return [...byType.values()].sort((a, b) => compareText(a.type, b.type));
}

export type RecordIconKind = 'quote' | 'book' | 'recipe' | 'film' | 'idea' | 'person' | 'place' | 'task' | 'project' | 'dot';

const recordKinds: [RecordIconKind, string[]][] = [
  ['quote', ['quote', 'quotes', 'excerpt']],
  ['book', ['book', 'books', 'reading']],
  ['recipe', ['recipe', 'recipes']],
  ['film', ['movie', 'movies', 'film', 'films']],
  ['idea', ['idea', 'ideas']],
  ['person', ['person', 'people', 'contact', 'contacts']],
  ['place', ['place', 'places', 'location', 'locations']],
  ['task', ['task', 'tasks', 'todo', 'todos']],
  ['project', ['project', 'projects']]
];

/// The icon of a record type.
export function recordIconKind(type: string): RecordIconKind {
  const name = type.trim().toLowerCase();
  return recordKinds.find(([, types]) => types.includes(name))?.[0] ?? 'dot';
}

/// The text of a new record block of `template`.
export function recordTemplateText(template: Pick<RecordTypeTemplate, 'type' | 'fields'>): string {
  return [`:::${template.type}`, ...template.fields.map((field) => `${field}: `), ':::'].join('\n');
}

/// Replaces the line of the record trigger ending at `pos` with a record
/// block of `template`, moving any text after `pos` to the line below it;
/// the cursor goes to the end of the first field line (before the closing
/// line for a type without fields). Nothing on a read-only state or
/// without a trigger.
export function insertRecordTemplate(
  view: EditorView,
  template: Pick<RecordTypeTemplate, 'type' | 'fields'>,
  pos: number
): boolean {
  const { state } = view;
  if (state.readOnly) return false;
  const trigger = recordTrigger(state, pos);
  if (!trigger) return false;
  // Text after the cursor goes below the block, so that the closing line
  // stays a closing line.
  const rest = state.sliceDoc(pos, state.doc.lineAt(pos).to);
  const text = recordTemplateText(template) + (rest.trim() === '' ? '' : '\n');
  const from = trigger.replaceFrom;
  const firstLine = `:::${template.type}`.length;
  const cursor = template.fields.length
    ? from + firstLine + 1 + template.fields[0].length + 2
    : from + recordTemplateText(template).length - 3;
  view.dispatch({
    changes: { from, to: pos, insert: text },
    selection: EditorSelection.cursor(cursor),
    userEvent: 'input.record-template',
    scrollIntoView: true
  });
  return true;
}

const shownRecordTypes = 5;

function recordSource(getTemplates: () => readonly RecordTypeTemplate[]) {
  return (context: CompletionContext): CompletionResult | null => {
    const { state, pos } = context;
    const trigger = recordTrigger(state, pos);
    if (!trigger || insideRecordBlock(state, pos)) return null;
    const matching = withBuiltInRecordTypes(getTemplates()).filter((template) => template.type.includes(trigger.query));
    if (!matching.length) return null;
    const options: Completion[] = matching.slice(0, shownRecordTypes).map((template) => ({
      label: template.type,
      detail: template.fields.slice(0, 4).join(', '),
      type: `record-${recordIconKind(template.type)}`,
      apply: (view: EditorView, _completion: Completion, _from: number, to: number) => {
        insertRecordTemplate(view, template, to);
      }
    }));
    const more = matching.length - shownRecordTypes;
    if (more > 0) {
      options.push({ label: `... ${more} more ${more === 1 ? 'type' : 'types'}`, type: 'record-more-types', apply: () => {} });
    }
    return { from: trigger.queryFrom, to: pos, filter: false, options };
  };
}

const slashIconText: Record<SlashIcon, string> = {
  heading1: 'H1',
  heading2: 'H2',
  heading3: 'H3',
  bold: 'B',
  italic: 'I',
  underline: 'U',
  highlight: '==',
  strike: 'S',
  code: '`',
  codeblock: '{}',
  quote: '>',
  list: '•',
  numbered: '1.',
  todo: '☐',
  record: ':::',
  divider: '—'
};

const recordIconPaths: Record<Exclude<RecordIconKind, 'dot'>, string[]> = {
  quote: ['M5.25 5.25H3.5A1.5 1.5 0 0 0 2 6.75v3.5h3.25v-5Z', 'M12.5 5.25h-1.75a1.5 1.5 0 0 0-1.5 1.5v3.5h3.25v-5Z'],
  book: ['M3.25 2.75h6.25a2.25 2.25 0 0 1 2.25 2.25v8.25H5.5a2.25 2.25 0 0 0-2.25 2.25V2.75Z', 'M3.25 12.75h6.25'],
  recipe: ['M4 2.5v4.25M6.25 2.5v4.25M5.125 6.75v6.75', 'M10.75 2.75v10.75', 'M9.25 2.75h3v5.5h-3z'],
  film: ['M2.5 4.25h11v7.5h-11z', 'M5 4.25v7.5M11 4.25v7.5M2.5 6.75h11M2.5 9.25h11'],
  idea: [
    'M5.5 12.25h5',
    'M6.25 14h3.5',
    'M11.5 6.5a3.5 3.5 0 1 0-6 2.45c.55.54.75 1.03.75 1.8h3.5c0-.77.2-1.26.75-1.8A3.48 3.48 0 0 0 11.5 6.5Z'
  ],
  person: ['M8 8.25a2.75 2.75 0 1 0 0-5.5 2.75 2.75 0 0 0 0 5.5Z', 'M3.25 13.5a4.75 4.75 0 0 1 9.5 0'],
  place: ['M12 6.5c0 3-4 7-4 7s-4-4-4-7a4 4 0 1 1 8 0Z'],
  task: ['M2.75 4.25h10.5M2.75 8h10.5M2.75 11.75h10.5', 'm3 8 1 1 2-2'],
  project: ['M2.75 4.25h4.5v4.5h-4.5zM8.75 7.25h4.5v4.5h-4.5z', 'M7.25 6.5h1.5M7.25 8.75h1.5']
};

const svgNamespace = 'http://www.w3.org/2000/svg';

function recordIconSvg(kind: Exclude<RecordIconKind, 'dot'>): SVGSVGElement {
  const svg = document.createElementNS(svgNamespace, 'svg');
  svg.setAttribute('viewBox', '0 0 16 16');
  svg.setAttribute('aria-hidden', 'true');
  for (const data of recordIconPaths[kind]) {
    const path = document.createElementNS(svgNamespace, 'path');
    path.setAttribute('d', data);
    svg.append(path);
  }
  if (kind === 'place') {
    const circle = document.createElementNS(svgNamespace, 'circle');
    circle.setAttribute('cx', '8');
    circle.setAttribute('cy', '6.5');
    circle.setAttribute('r', '1.35');
    svg.append(circle);
  }
  return svg;
}

/// The icon column of a completion option.
export function completionIcon(completion: Completion): Node | null {
  const type = completion.type ?? '';
  const span = document.createElement('span');
  if (type.startsWith('slash-')) {
    span.className = 'cm-record-completion-icon cm-slash-completion-icon';
    span.textContent = slashIconText[type.slice(6) as SlashIcon] ?? completion.label.slice(0, 2);
    return span;
  }
  if (!type.startsWith('record-')) return null;
  span.className = 'cm-record-completion-icon';
  if (type === 'record-more-types') return span;
  const kind = type.slice(7) as RecordIconKind;
  if (kind in recordIconPaths) span.append(recordIconSvg(kind as Exclude<RecordIconKind, 'dot'>));
  else {
    const dot = document.createElement('span');
    dot.className = 'cm-record-completion-dot';
    span.append(dot);
  }
  return span;
}

/// Whether an arrow or page key moved through the open list, so that its
/// highlighted option was chosen rather than merely offered.
const listKeys = new Set(['ArrowDown', 'ArrowUp', 'PageDown', 'PageUp']);
const optionChosen = ViewPlugin.fromClass(
  class {
    chosen = false;
    update(update: ViewUpdate) {
      if (completionStatus(update.state) === null) this.chosen = false;
    }
  },
  {
    // An observer: the list's own keys handle these first.
    eventObservers: {
      keydown(event, view) {
        if (listKeys.has(event.key) && completionStatus(view.state) === 'active') this.chosen = true;
      }
    }
  }
);

/// Enter right after a lone "/" with no option chosen closes the list and
/// stays a plain Enter: "cd /" then Enter is a new line, not a heading.
function loneSlashEnter(view: EditorView): boolean {
  const { state } = view;
  if (completionStatus(state) !== 'active' || view.plugin(optionChosen)?.chosen) return false;
  const trigger = slashTrigger(state, state.selection.main.head);
  if (!trigger || trigger.query !== '') return false;
  closeCompletion(view);
  return false;
}

/// The completion configuration: exactly the slash and the record source.
export function editorCompletion(getTemplates: () => readonly RecordTypeTemplate[] = () => []): Extension {
  return [optionChosen, Prec.highest(keymap.of([{ key: 'Enter', run: loneSlashEnter }])), autocompletion({
    activateOnTyping: true,
    icons: false,
    addToOptions: [{ render: completionIcon, position: 20 }],
    maxRenderedOptions: 12,
    optionClass: (completion) => (completion.type === 'record-more-types' ? 'cm-record-more-types' : ''),
    override: [slashSource, recordSource(getTemplates)],
    selectOnOpen: true
  })];
}

function triggerBeforeCursor(state: EditorState): boolean {
  const pos = state.selection.main.head;
  return recordTrigger(state, pos) !== null || slashTrigger(state, pos) !== null;
}

/// Opens the completion list as soon as a trigger is typed or the cursor
/// comes to one.
export const completionAutoOpen = ViewPlugin.fromClass(
  class {
    queued = false;
    constructor(readonly view: EditorView) {}
    update(update: ViewUpdate) {
      if (!update.docChanged && !update.selectionSet) return;
      if (this.queued || completionStatus(update.state) !== null || !triggerBeforeCursor(update.state)) return;
      this.queued = true;
      queueMicrotask(() => {
        this.queued = false;
        const { state } = this.view;
        if (completionStatus(state) === null && triggerBeforeCursor(state)) startCompletion(this.view);
      });
    }
  }
);

const hints: [key: string, action: string, wide: boolean][] = [
  ['↵', 'add', false],
  ['↑↓', 'choose', true],
  ['esc', 'close', true]
];

function hintFooter(): HTMLElement {
  const footer = document.createElement('div');
  footer.className = 'cm-record-completion-hints';
  footer.setAttribute('aria-hidden', 'true');
  for (const [key, action, wide] of hints) {
    const hint = document.createElement('span');
    hint.className = 'cm-record-completion-hint';
    const kbd = document.createElement('kbd');
    kbd.className = wide ? 'cm-record-completion-key cm-record-completion-key-wide' : 'cm-record-completion-key';
    kbd.textContent = key;
    const label = document.createElement('span');
    label.textContent = action;
    hint.append(kbd, label);
    footer.append(hint);
  }
  return footer;
}

/// Adds the key hints below every open completion list.
export const completionHintFooter = ViewPlugin.fromClass(
  class {
    frame: number | null = null;
    constructor(readonly view: EditorView) {
      this.schedule();
    }
    update() {
      this.schedule();
    }
    schedule() {
      if (this.frame !== null) return;
      this.frame = requestAnimationFrame(() => {
        this.frame = null;
        for (const list of this.view.dom.ownerDocument.querySelectorAll('.cm-tooltip-autocomplete')) {
          if (!list.querySelector('.cm-record-completion-hints')) list.append(hintFooter());
        }
      });
    }
    destroy() {
      if (this.frame !== null) cancelAnimationFrame(this.frame);
    }
  }
);

const editorFont =
  'var(--editor-font-family, ui-sans-serif, -apple-system, BlinkMacSystemFont, "SF Pro Text", "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif)';

/// The completion list's rules of the editor theme.
export const completionStyles = {
  '.cm-tooltip.cm-tooltip-autocomplete': {
    overflow: 'hidden',
    border: '1px solid var(--dropdown-border)',
    borderRadius: '12px',
    backgroundColor: 'var(--dropdown-bg)',
    boxShadow: 'var(--dropdown-shadow)'
  },
  '.cm-tooltip.cm-tooltip-autocomplete > ul': {
    minWidth: '300px',
    maxWidth: 'min(520px, calc(100vw - 70px))',
    maxHeight: '320px',
    padding: '5px 6px 6px',
    fontFamily: editorFont,
    scrollbarWidth: 'none'
  },
  '.cm-tooltip.cm-tooltip-autocomplete > ul::-webkit-scrollbar': { display: 'none' },
  '.cm-tooltip-autocomplete ul li': {
    display: 'flex',
    minHeight: '30px',
    alignItems: 'center',
    borderRadius: '6px',
    padding: '4px 10px',
    color: 'var(--dropdown-text)',
    cursor: 'pointer',
    fontSize: '13px',
    lineHeight: '1.35'
  },
  '.cm-tooltip-autocomplete ul li[aria-selected]': {
    backgroundColor: 'var(--dropdown-row-hover)',
    color: 'var(--dropdown-text)'
  },
  '.cm-completionLabel': { color: 'var(--dropdown-text)', fontFamily: editorFont, fontSize: '13px', fontWeight: '560' },
  '.cm-completionDetail': {
    marginLeft: '10px',
    color: 'var(--dropdown-text-muted)',
    fontSize: '13px',
    fontStyle: 'normal',
    fontWeight: '400'
  },
  '.cm-record-completion-icon': {
    display: 'inline-flex',
    width: '14px',
    height: '16px',
    alignItems: 'center',
    justifyContent: 'center',
    marginRight: '10px',
    color: 'var(--dropdown-icon)',
    flex: '0 0 14px'
  },
  '.cm-record-completion-icon svg': {
    width: '14px',
    height: '14px',
    fill: 'none',
    stroke: 'currentColor',
    strokeLinecap: 'round',
    strokeLinejoin: 'round',
    strokeWidth: '1.65'
  },
  '.cm-slash-completion-icon': {
    color: 'var(--dropdown-icon)',
    fontFamily: '"Commit Mono", ui-monospace, "SF Mono", SFMono-Regular, Menlo, monospace',
    fontSize: '10px',
    fontStyle: 'normal',
    fontWeight: '750',
    letterSpacing: '0.01em'
  },
  '.cm-record-completion-dot': {
    width: '5px',
    height: '5px',
    borderRadius: '999px',
    backgroundColor: 'currentColor'
  },
  '.cm-tooltip-autocomplete ul li.cm-record-more-types': {
    color: 'var(--dropdown-text-muted)',
    cursor: 'default',
    fontSize: '11px',
    fontWeight: '650'
  },
  '.cm-tooltip-autocomplete ul li.cm-record-more-types[aria-selected]': {
    backgroundColor: 'transparent',
    color: 'var(--dropdown-text-muted)'
  },
  '.cm-record-more-types .cm-completionIcon, .cm-record-more-types .cm-record-completion-icon': { display: 'none' },
  '.cm-record-more-types .cm-completionLabel': {
    color: 'var(--dropdown-text-muted)',
    fontFamily: editorFont,
    fontSize: '11px',
    fontWeight: '650'
  },
  '.cm-record-completion-hints': {
    display: 'grid',
    gridTemplateColumns: 'repeat(3, minmax(0, 1fr))',
    gap: '6px',
    borderTop: '1px solid var(--dropdown-divider)',
    padding: '7px 10px 8px',
    background: 'var(--dropdown-footer-bg)'
  },
  '.cm-record-completion-hint': {
    display: 'inline-flex',
    alignItems: 'center',
    justifyContent: 'center',
    gap: '6px',
    color: 'var(--dropdown-text-muted)',
    fontSize: '11px',
    lineHeight: '1'
  },
  '.cm-record-completion-key': {
    display: 'inline-grid',
    minWidth: '18px',
    height: '17px',
    placeItems: 'center',
    padding: '0 4px',
    border: '1px solid var(--dropdown-key-border)',
    borderBottomColor: 'var(--dropdown-key-border-strong)',
    borderRadius: '4px',
    background: 'var(--dropdown-key-bg)',
    boxShadow: '0 1px 0 var(--dropdown-key-shadow)',
    color: 'var(--dropdown-key-text)',
    fontFamily: 'inherit',
    fontSize: '10.5px',
    fontWeight: '600',
    lineHeight: '1'
  },
  '.cm-record-completion-key-wide': { minWidth: '26px', letterSpacing: '0.02em' }
};
