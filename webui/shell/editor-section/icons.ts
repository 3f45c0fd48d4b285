/// Line icons of the pane chrome and the format bar, drawn on a 16 x 16
/// grid with round strokes.

export const icons: Record<string, string[]> = {
  plus: ['M8 3.5v9', 'M3.5 8h9'],
  more: ['M3.5 8h.01', 'M8 8h.01', 'M12.5 8h.01'],
  'split-right': ['M2.5 3.5h11v9h-11z', 'M8 3.5v9'],
  'split-down': ['M2.5 3.5h11v9h-11z', 'M2.5 8h11'],
  'close-split': ['M2.5 3.5h11v9h-11z', 'M6 6l4 4', 'M10 6l-4 4'],
  focus: ['M2.5 6V2.5H6', 'M10 2.5h3.5V6', 'M13.5 10v3.5H10', 'M6 13.5H2.5V10'],
  history: ['M2.8 8a5.2 5.2 0 1 0 1.5-3.7', 'M2.5 2.8v2.6h2.6', 'M8 5.2V8l2 1.3'],
  export: ['M8 10V2.5', 'M5 5.5l3-3 3 3', 'M3 9.5v3.5h10V9.5'],
  print: ['M4.5 6V2.5h7V6', 'M4.5 11H2.5V6h11v5h-2', 'M4.5 9h7v4.5h-7z'],
  stats: ['M3 13V9', 'M8 13V3', 'M13 13V6'],
  finder: ['M2.5 4.5h4l1.5 1.5h5.5v7h-11z'],
  restore: ['M3 8a5 5 0 1 0 1.5-3.5', 'M2.8 2.6v2.6h2.6'],
  trash: ['M3 4.5h10', 'M6.5 4.5V3h3v1.5', 'M4.5 4.5l.6 8.5h5.8l.6-8.5'],
  pin: ['M6 2.5h4l-.6 4 2.1 2H4.5l2.1-2z', 'M8 8.5v5'],
  archive: ['M2.5 3h11v3h-11z', 'M3.5 6v7h9V6', 'M6.5 8.5h3'],
  search: ['M7 11.5a4.5 4.5 0 1 0 0-9 4.5 4.5 0 0 0 0 9z', 'M10.3 10.3l3.2 3.2'],
  replace: ['M3 5.5h8.5', 'M9.5 3.5l2 2-2 2', 'M13 10.5H4.5', 'M6.5 8.5l-2 2 2 2'],
  close: ['M4.5 4.5l7 7', 'M11.5 4.5l-7 7'],
  chevron: ['M6 4l4 4-4 4'],
  caret: ['M5 6.5l3 3 3-3'],
  highlight: ['M9.5 2.5l4 4-6 6H3.5v-4z', 'M2.5 13.5h11'],
  code: ['M5.5 4.5L2 8l3.5 3.5', 'M10.5 4.5L14 8l-3.5 3.5'],
  bullet: ['M6 4h7.5', 'M6 8h7.5', 'M6 12h7.5', 'M2.8 4h.01', 'M2.8 8h.01', 'M2.8 12h.01'],
  todo: ['M2.5 3h3v3h-3z', 'M2.5 10h3v3h-3z', 'M8 4.5h5.5', 'M8 11.5h5.5'],
  quote: ['M3 4v8', 'M6 5.5h7', 'M6 10.5h5'],
  prompt: ['M2.5 3h11v10h-11z', 'M5 6.5l2 1.5-2 1.5', 'M8.5 10h2.5'],
  cylinder: ['M3 4c0-2 10-2 10 0v8c0 2-10 2-10 0z', 'M3 4c0 2 10 2 10 0', 'M3 8c0 2 10 2 10 0'],
  outdent: ['M2.5 3h11', 'M7.5 6.5h6', 'M7.5 9.5h6', 'M2.5 13h11', 'M5 6l-2.5 2L5 10'],
  indent: ['M2.5 3h11', 'M7.5 6.5h6', 'M7.5 9.5h6', 'M2.5 13h11', 'M2.5 6L5 8l-2.5 2']
};
