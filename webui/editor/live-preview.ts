/// The decoration pass of both editing modes: dimmed delimiters and styled
/// formatting in Markdown mode, the live preview in rich mode (delimiters
/// hidden, checkboxes, dividers), and in both the record blocks, code
/// blocks, quotes, lists and due dates. Only the visible ranges are
/// decorated; the text is never changed here.
import { syntaxTree } from '@codemirror/language';
import type { EditorState, Range } from '@codemirror/state';
import { Decoration, EditorView, ViewPlugin, WidgetType, type DecorationSet, type ViewUpdate } from '@codemirror/view';
import { parseRecordBlocks, recordColor } from '../model/records';
import { matchTaskLine } from '../model/task-line';
import { isValidDelimiter } from './delimiters';
import { DueLabelWidget, absoluteDueSpans, dueRefreshEffect, findDueToken } from './due-dates';
import { withoutLongLines } from './long-lines';
import { richModeFacet } from './slots';
import { TaskCheckboxWidget } from './task-checkbox';

/// The drawn line of a divider ("---") in rich mode.
export class DividerWidget extends WidgetType {
  eq(): boolean {
    return true;
  }
  toDOM(): HTMLElement {
    const span = document.createElement('span');
    span.className = 'cm-rich-divider';
    span.setAttribute('aria-hidden', 'true');
    return span;
  }
}

/// "Start writing..." after a lone "# ".
export class TitlePlaceholderWidget extends WidgetType {
  eq(): boolean {
    return true;
  }
  toDOM(): HTMLElement {
    const span = document.createElement('span');
    span.className = 'cm-heading-title-placeholder';
    span.textContent = 'Start writing...';
    return span;
  }
}

interface Span {
  from: number;
  to: number;
}

const hidden = Decoration.replace({});
const dimmed = Decoration.mark({ class: 'cm-formatting-mark' });
const markCache = new Map<string, Decoration>();
const lineCache = new Map<string, Decoration>();

function mark(className: string): Decoration {
  let decoration = markCache.get(className);
  if (!decoration) markCache.set(className, (decoration = Decoration.mark({ class: className })));
  return decoration;
}

function lineClass(className: string): Decoration {
  let decoration = lineCache.get(className);
  if (!decoration) lineCache.set(className, (decoration = Decoration.line({ class: className })));
  return decoration;
}

function overlaps(spans: readonly Span[], from: number, to: number): boolean {
  for (const span of spans) if (span.from < to && from < span.to) return true;
  return false;
}

function escaped(text: string, pos: number): boolean {
  let slashes = 0;
  for (let i = pos - 1; i >= 0 && text[i] === '\\'; i--) slashes++;
  return slashes % 2 === 1;
}

const blankLine = /^[ \t]*$/;

/// The start of the first blank line after `pos` in `text`, or its end.
function paragraphEnd(text: string, pos: number): number {
  let lineStart = text.lastIndexOf('\n', pos - 1) + 1;
  for (;;) {
    const lineEnd = text.indexOf('\n', lineStart);
    const end = lineEnd < 0 ? text.length : lineEnd;
    if (lineStart > pos && blankLine.test(text.slice(lineStart, end))) return lineStart;
    if (lineEnd < 0) return text.length;
    lineStart = lineEnd + 1;
  }
}

// Whole paragraphs around from..to: no formatting pair crosses a blank
// line, so scanning them gives what a scan of the whole text gives.
function paragraphWindow(state: EditorState, from: number, to: number): Span {
  const { doc } = state;
  let first = doc.lineAt(from).number;
  while (first > 1 && !blankLine.test(doc.line(first - 1).text)) first--;
  let last = doc.lineAt(to).number;
  while (last < doc.lines && !blankLine.test(doc.line(last + 1).text)) last++;
  return { from: doc.line(first).from, to: last < doc.lines ? doc.line(last + 1).from : doc.length };
}

class Builder {
  readonly decorations: Range<Decoration>[] = [];
  readonly atomic: Range<Decoration>[] = [];
  readonly rich: boolean;
  readonly now = Date.now();
  codeRanges: Span[] = [];
  formatRanges: Span[] = [];
  hiddenRanges: Span[] = [];

  constructor(readonly state: EditorState) {
    this.rich = state.facet(richModeFacet);
  }

  add(decoration: Decoration, from: number, to: number = from) {
    this.decorations.push(decoration.range(from, to));
  }

  delimiter(from: number, to: number) {
    if (from >= to) return;
    this.add(this.rich ? hidden : dimmed, from, to);
    if (this.rich) this.hiddenRanges.push({ from, to });
  }

  hide(from: number, to: number) {
    this.add(hidden, from, to);
    this.hiddenRanges.push({ from, to });
  }

  // Whether from..to is hidden already, so that no second decoration is
  // needed.
  isHidden(from: number, to: number): boolean {
    let pos = from;
    for (let moved = true; pos < to && moved; ) {
      moved = false;
      for (const span of this.hiddenRanges) {
        if (span.from <= pos && pos < span.to) {
          pos = span.to;
          moved = true;
        }
      }
    }
    return pos >= to;
  }

  linesOf(from: number, to: number, visible: Span, decoration: (lineFrom: number, number: number) => void) {
    const { doc } = this.state;
    const start = doc.lineAt(Math.max(from, visible.from)).number;
    const end = doc.lineAt(Math.min(to, visible.to)).number;
    for (let n = start; n <= end; n++) decoration(doc.line(n).from, n);
  }

  titlePlaceholder() {
    if (this.state.doc.length === 2 && this.state.sliceDoc(0, 2) === '# ') {
      this.decorations.push(Decoration.widget({ widget: new TitlePlaceholderWidget(), side: 1 }).range(2));
    }
  }

  records(ranges: readonly Span[]) {
    const { doc } = this.state;
    // Joining a long text costs more than looking for a fence line first.
    let fenced = false;
    for (const lines = doc.iterLines(); !fenced && !lines.next().done; ) fenced = lines.value.includes(':::');
    if (!fenced) return;
    for (const block of parseRecordBlocks(doc.toString())) {
      for (const range of ranges) {
        if (block.sourceFrom > range.to || block.sourceTo < range.from) continue;
        const firstLine = doc.lineAt(block.sourceFrom).number;
        const lastLine = doc.lineAt(block.sourceTo).number;
        const style = `--record-color: ${recordColor(block.type)}`;
        this.linesOf(block.sourceFrom, block.sourceTo, range, (lineFrom, n) => {
          let className = 'cm-record-source-line';
          if (n === firstLine) className += ' cm-record-source-line-first';
          if (n === lastLine) className += ' cm-record-source-line-last';
          this.add(Decoration.line({ class: className, attributes: { style } }), lineFrom);
          const line = doc.line(n);
          if (n === firstLine) {
            const open = /^(\s*)(:::)(\s*)([A-Za-z][A-Za-z0-9_-]*)\s*$/.exec(line.text);
            if (open) {
              const at = line.from + open[1].length;
              this.add(mark('cm-record-fence-mark'), at, at + 3);
              const type = at + 3 + open[3].length;
              this.add(mark('cm-record-type-name'), type, type + open[4].length);
            }
          } else if (n === lastLine) {
            const at = line.from + (/^\s*/.exec(line.text)?.[0].length ?? 0);
            this.add(mark('cm-record-fence-mark'), at, at + 3);
          } else {
            const field = /^(\s*)([A-Za-z][A-Za-z0-9_ -]*):/.exec(line.text);
            if (field) {
              const key = line.from + field[1].length;
              const colon = key + field[2].length;
              this.add(mark('cm-record-field-key'), key, colon);
              this.add(mark('cm-record-fence-mark'), colon, colon + 1);
            }
          }
        });
      }
    }
  }

  // Walks the paragraphs around `visible`, decorating the nodes that touch
  // it and collecting the code and formatting ranges of all.
  tree(visible: Span, window: Span) {
    const { state, rich } = this;
    const { doc } = state;
    syntaxTree(state).iterate({
      from: window.from,
      to: window.to,
      enter: (node) => {
        const { from, to } = node;
        const decorate = to >= visible.from && from <= visible.to;
        switch (node.name) {
          case 'HeaderMark': {
            const line = doc.lineAt(from);
            if (!decorate || !/^\s*$/.test(state.sliceDoc(line.from, from))) return;
            // A "---" under a paragraph is drawn as a divider in rich mode.
            if (rich && /^\s*-{3,}\s*$/.test(line.text)) return;
            const after = /^[ \t]*/.exec(state.sliceDoc(to, line.to))![0].length;
            if (rich) this.hide(from, to + after);
            else this.add(mark(`cm-heading-marker cm-heading-marker-${Math.min(to - from, 6)}`), from, to + after);
            return;
          }
          case 'EmphasisMark':
          case 'CodeMark':
            this.formatRanges.push({ from, to });
            if (decorate) this.delimiter(from, to);
            return;
          case 'QuoteMark':
            if (decorate) this.add(mark('cm-quote-marker'), from, to);
            return;
          case 'ListMark': {
            if (!decorate) return;
            const line = doc.lineAt(from);
            const task = matchTaskLine(line.text);
            const isTask = !!task && line.from + task.from === from;
            // An empty task ("- [ ]" at the line's end) has no task marker in
            // the syntax tree, which wants text after the box: drawn here.
            const emptyTask = isTask && task.markerTo === line.length;
            if (!(rich && isTask)) this.add(mark('cm-list-marker'), from, to);
            if (emptyTask) this.task(line.from + task.markerFrom, line.from + task.markerTo);
            return;
          }
          case 'TaskMarker':
            if (decorate) this.task(from, to);
            return;
          case 'CommentBlock':
            this.codeRanges.push({ from, to });
            if (decorate) this.add(mark('cm-comment'), from, to);
            return;
          case 'Blockquote':
            if (decorate) this.blockquote(from, to, visible);
            return;
          case 'InlineCode':
            this.codeRanges.push({ from, to });
            if (decorate) this.add(mark('cm-inline-code'), from, to);
            return;
          case 'FencedCode':
            this.codeRanges.push({ from, to });
            if (decorate) this.fencedCode(from, to, visible);
            return;
        }
      }
    });
  }

  task(from: number, to: number) {
    const line = this.state.doc.lineAt(from);
    const checked = /[xX]/.test(this.state.sliceDoc(from + 1, from + 2));
    if (checked) this.add(lineClass('cm-task-line-checked'), line.from);
    if (!this.rich) {
      this.add(mark(`cm-task-marker cm-task-marker-${checked ? 'checked' : 'unchecked'}`), from, to);
      return;
    }
    const parts = matchTaskLine(line.text);
    if (parts && line.from + parts.markerFrom === from) {
      const widget = new TaskCheckboxWidget(checked, line.from + parts.contentFrom, from, to);
      this.add(Decoration.replace({ widget }), line.from + parts.from, to);
    } else {
      const contentFrom = to + (/^[ \t]*/.exec(line.text.slice(to - line.from))?.[0].length ?? 0);
      this.add(Decoration.replace({ widget: new TaskCheckboxWidget(checked, contentFrom, from, to) }), from, to);
    }
  }

  blockquote(from: number, to: number, visible: Span) {
    const { doc } = this.state;
    this.linesOf(from, to, visible, (lineFrom, n) => {
      this.add(lineClass('cm-blockquote-line'), lineFrom);
      const text = doc.line(n).text;
      const quote = /^(\s*>)( ?)/.exec(text);
      if (!quote) return;
      if (quote[2]) this.add(mark('cm-quote-space'), lineFrom + quote[1].length, lineFrom + quote[1].length + 1);
      const content = quote[0].length;
      if (content < text.length) this.add(mark('cm-blockquote-content'), lineFrom + content, lineFrom + text.length);
    });
  }

  fencedCode(from: number, to: number, visible: Span) {
    const { doc } = this.state;
    this.add(mark('cm-code-block-text'), from, to);
    const first = doc.lineAt(from).number;
    const last = doc.lineAt(to).number;
    this.linesOf(from, to, visible, (lineFrom, n) => {
      let className = 'cm-code-block-line';
      if (n === first) className += ' cm-code-block-line-first';
      if (n === last) className += ' cm-code-block-line-last';
      this.add(lineClass(className), lineFrom);
    });
  }

  eachLine(range: Span, visit: (text: string, lineFrom: number) => void) {
    const { doc } = this.state;
    for (let pos = range.from; pos <= range.to; ) {
      const line = doc.lineAt(pos);
      visit(line.text, line.from);
      pos = line.to + 1;
    }
  }

  strikethrough(text: string, at: number) {
    for (let p = text.indexOf('~'); p >= 0 && p < text.length; ) {
      if (escaped(text, p)) {
        p = text.indexOf('~', p + 1);
        continue;
      }
      const m = text[p + 1] === '~' ? 2 : 1;
      let q = -1;
      for (let i = text.indexOf('~', p + m); i >= 0; i = text.indexOf('~', i + 1)) {
        if (escaped(text, i)) continue;
        if (m === 2 ? text[i + 1] === '~' : text[i - 1] !== '~' && text[i + 1] !== '~') {
          q = i;
          break;
        }
      }
      if (q < 0 || q === p + m) {
        p = text.indexOf('~', p + m);
        continue;
      }
      if (!overlaps(this.codeRanges, at + p, at + q + m)) {
        this.add(dimmed, at + p, at + p + m);
        this.add(mark('cm-strikethrough'), at + p + m, at + q);
        this.add(dimmed, at + q, at + q + m);
      }
      p = text.indexOf('~', q + m);
    }
  }

  lenientLine(text: string, at: number) {
    const done: Span[] = [];
    for (const [marker, className] of [
      ['**', 'cm-lenient-strong'],
      ['__', 'cm-lenient-strong'],
      ['*', 'cm-lenient-emphasis'],
      ['_', 'cm-lenient-emphasis']
    ]) {
      const m = marker.length;
      let p = 0;
      while (p < text.length) {
        if (!isValidDelimiter(text, p, marker)) {
          p++;
          continue;
        }
        let q = p + m;
        while (q < text.length && !isValidDelimiter(text, q, marker)) q++;
        if (q >= text.length || q === p + m) {
          p += m;
          continue;
        }
        const content = text.slice(p + m, q);
        if (content.trim() === '' || /^\s/.test(content)) {
          p = q + m;
          continue;
        }
        const from = at + p;
        const to = at + q + m;
        // The parser's own delimiters are dimmed already.
        const blocked = overlaps(this.codeRanges, from, to) || overlaps(this.formatRanges, from, to);
        if (!blocked && !overlaps(done, from, to)) {
          this.add(dimmed, from, from + m);
          this.add(mark(className), from + m, to - m);
          this.add(dimmed, to - m, to);
          done.push({ from, to });
        }
        p = q + m;
      }
    }
  }

  highlight(text: string, at: number) {
    const next = (from: number) => {
      for (let i = text.indexOf('==', from); i >= 0; i = text.indexOf('==', i + 1)) if (!escaped(text, i)) return i;
      return -1;
    };
    for (let p = next(0); p >= 0; ) {
      const q = next(p + 2);
      if (q < 0 || q === p + 2) {
        p = next(p + 2);
        continue;
      }
      if (!overlaps(this.codeRanges, at + p, at + q + 2)) {
        this.add(dimmed, at + p, at + p + 2);
        this.add(mark('cm-highlight'), at + p + 2, at + q);
        this.add(dimmed, at + q, at + q + 2);
      }
      p = next(q + 2);
    }
  }

  underline(text: string, at: number) {
    const lower = text.toLowerCase();
    for (let p = lower.indexOf('<u>'); p >= 0; ) {
      const q = lower.indexOf('</u>', p + 3);
      if (q < 0 || q === p + 3) {
        p = lower.indexOf('<u>', p + 3);
        continue;
      }
      if (!overlaps(this.codeRanges, at + p, at + q + 4)) {
        this.add(dimmed, at + p, at + p + 3);
        this.add(mark('cm-underline'), at + p + 3, at + q);
        this.add(dimmed, at + q, at + q + 4);
      }
      p = lower.indexOf('<u>', q + 4);
    }
  }

  // Rich mode: pairs across the lines of a paragraph, including those the
  // parser rejects.
  lenientPairs(visible: Span, window: Span) {
    const text = this.state.sliceDoc(window.from, window.to);
    const at = window.from;
    const touches = (from: number, to: number) => !(at + from > visible.to || at + to < visible.from);
    const pair = (openFrom: number, openTo: number, closeFrom: number, closeTo: number, className: string) => {
      this.hide(at + openFrom, at + openTo);
      this.add(mark(className), at + openTo, at + closeFrom);
      this.hide(at + closeFrom, at + closeTo);
      this.formatRanges.push({ from: at + openFrom, to: at + closeTo });
    };
    const blocked = (from: number, to: number) =>
      overlaps(this.codeRanges, at + from, at + to) || overlaps(this.formatRanges, at + from, at + to);
    for (const [marker, className] of [
      ['**', 'cm-lenient-strong'],
      ['__', 'cm-lenient-strong'],
      ['~~', 'cm-strikethrough'],
      ['==', 'cm-highlight'],
      ['*', 'cm-lenient-emphasis'],
      ['_', 'cm-lenient-emphasis']
    ]) {
      const m = marker.length;
      for (let p = text.indexOf(marker); p >= 0 && p <= text.length - 2 * m; ) {
        if (!isValidDelimiter(text, p, marker)) {
          p = text.indexOf(marker, p + 1);
          continue;
        }
        const limit = paragraphEnd(text, p + m) - m;
        let q = text.indexOf(marker, p + m);
        while (q >= 0 && q <= limit && !isValidDelimiter(text, q, marker)) q = text.indexOf(marker, q + 1);
        const content = q >= 0 ? text.slice(p + m, q) : '';
        if (q < 0 || q > limit || q === p + m || content.trim() === '' || /^\s/.test(content)) {
          p = text.indexOf(marker, p + m);
          continue;
        }
        if (touches(p, q + m) && !blocked(p, q + m)) pair(p, p + m, q, q + m, className);
        p = text.indexOf(marker, q + m);
      }
    }
    const lower = text.toLowerCase();
    for (let p = lower.indexOf('<u>'); p >= 0; ) {
      const q = lower.indexOf('</u>', p + 3);
      if (q < 0 || q === p + 3 || q > paragraphEnd(text, p + 3)) {
        p = lower.indexOf('<u>', p + 3);
        continue;
      }
      if (touches(p, q + 4) && !blocked(p, q + 4)) pair(p, p + 3, q, q + 4, 'cm-underline');
      p = lower.indexOf('<u>', q + 4);
    }
  }

  due(text: string, lineFrom: number) {
    const token = findDueToken(text, lineFrom, this.now);
    if (token && !overlaps(this.codeRanges, token.from, token.to)) {
      if (token.label) {
        const widget = new DueLabelWidget(token.label, token.to, token.urgency);
        this.add(Decoration.replace({ widget }), token.from, token.to);
      } else {
        this.add(mark(`cm-task-due cm-task-due-${token.urgency}`), token.from, token.to);
      }
    }
    for (const span of absoluteDueSpans(text, lineFrom)) {
      if (!overlaps(this.codeRanges, span.from, span.to)) this.atomic.push(hidden.range(span.from, span.to));
    }
  }

  divider(text: string, lineFrom: number) {
    if (!/^\s*-{3,}\s*$/.test(text) || overlaps(this.codeRanges, lineFrom, lineFrom + text.length)) return;
    this.add(lineClass('cm-rich-divider-line'), lineFrom);
    this.add(Decoration.replace({ widget: new DividerWidget() }), lineFrom, lineFrom + text.length);
  }

  emptyPairs(text: string, at: number) {
    const found: Span[] = [];
    const hide = (from: number, m: number, close: number) => {
      const start = at + from;
      const end = start + m + close;
      found.push({ from: start, to: end });
      if (this.isHidden(start, end)) return;
      this.hide(start, start + m);
      this.hide(start + m, end);
    };
    const lower = text.toLowerCase();
    for (let p = lower.indexOf('<u></u>'); p >= 0; p = lower.indexOf('<u></u>', p + 7)) {
      if (!overlaps(this.codeRanges, at + p, at + p + 7) && !overlaps(found, at + p, at + p + 7)) hide(p, 3, 4);
    }
    for (const marker of ['**', '__', '~~', '==', '*', '_', '`']) {
      const m = marker.length;
      let p = 0;
      while (p <= text.length - 2 * m) {
        const plain =
          text.startsWith(marker, p) &&
          !escaped(text, p) &&
          text.startsWith(marker, p + m) &&
          (m > 1 || (text[p - 1] !== marker && text[p + 2] !== marker));
        const valid = isValidDelimiter(text, p, marker);
        if (!plain && !(valid && isValidDelimiter(text, p + m, marker))) {
          p += valid ? m : 1;
          continue;
        }
        const from = at + p;
        const to = from + 2 * m;
        if (!overlaps(this.codeRanges, from, to) && !overlaps(found, from, to)) hide(p, m, m);
        p += 2 * m;
      }
    }
  }

  build(ranges: readonly Span[]) {
    this.titlePlaceholder();
    this.records(ranges);
    for (const visible of ranges) {
      const window = paragraphWindow(this.state, visible.from, visible.to);
      this.codeRanges = [];
      this.formatRanges = [];
      this.hiddenRanges = [];
      this.tree(visible, window);
      if (!this.rich) this.eachLine(visible, (text, at) => this.strikethrough(text, at));
      else this.lenientPairs(visible, window);
      if (!this.rich) {
        this.eachLine(visible, (text, at) => this.lenientLine(text, at));
        this.eachLine(visible, (text, at) => this.highlight(text, at));
        this.eachLine(visible, (text, at) => this.underline(text, at));
      }
      this.eachLine(visible, (text, at) => this.due(text, at));
      if (this.rich) {
        this.eachLine(visible, (text, at) => this.divider(text, at));
        this.eachLine(visible, (text, at) => this.emptyPairs(text, at));
      }
    }
    return {
      decorations: Decoration.set(this.decorations, true),
      atomic: Decoration.set(this.atomic, true)
    };
  }
}

/// The decorations and atomic ranges of `ranges` (default: the whole text)
/// in the state's editing mode.
export function previewDecorations(
  state: EditorState,
  ranges: readonly Span[] = [{ from: 0, to: state.doc.length }]
): { decorations: DecorationSet; atomic: DecorationSet } {
  return new Builder(state).build(ranges);
}

/// The live preview plugin; it also makes absolute due dates atomic.
export const livePreview = ViewPlugin.fromClass(
  class {
    decorations: DecorationSet;
    atomic: DecorationSet;
    constructor(view: EditorView) {
      ({ decorations: this.decorations, atomic: this.atomic } = previewDecorations(view.state, withoutLongLines(view.state.doc, view.visibleRanges)));
    }
    update(update: ViewUpdate) {
      const modeChanged = update.startState.facet(richModeFacet) !== update.state.facet(richModeFacet);
      const refresh = update.transactions.some((tr) => tr.effects.some((effect) => effect.is(dueRefreshEffect)));
      // A parse that went on in the background changes the tree alone; it
      // matters while the old tree stopped short of the text on show.
      const before = syntaxTree(update.startState);
      const shownTo = update.view.visibleRanges.at(-1)?.to ?? 0;
      const parsed = before !== syntaxTree(update.state) && before.length < shownTo;
      if (update.docChanged || update.viewportChanged || modeChanged || refresh || parsed) {
        ({ decorations: this.decorations, atomic: this.atomic } = previewDecorations(
          update.state,
          withoutLongLines(update.state.doc, update.view.visibleRanges)
        ));
      }
    }
  },
  {
    decorations: (value) => value.decorations,
    provide: (plugin) => EditorView.atomicRanges.of((view) => view.plugin(plugin)?.atomic ?? Decoration.none)
  }
);
