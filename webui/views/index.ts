/// The secondary views of the workspace.

export { default as TagIcon } from './tag-icons/TagIcon.svelte';
export { default as IconPicker } from './tag-icons/IconPicker.svelte';
export { defaultGlyph, glyphNames, glyphStrokeWidth, glyphViewBox, isGlyphName, tagGlyphs } from './tag-icons/glyphs';
export { appMarkIcon, appMarkSource, defaultTagIcon, tagIconFor, tagIconWords } from './tag-icons/tag-icon';
export { filterIconCatalogue, iconCatalogue, iconName, type IconCategory, type IconEntry } from './tag-icons/catalogue';
export { default as SettingsDialog } from './settings/SettingsDialog.svelte';
export { default as ShortcutSheet } from './settings/ShortcutSheet.svelte';
export { default as StatsDialog } from './settings/StatsDialog.svelte';
export { VirtualRows, overscanPx, rowOffsets, rowWindow, type RowWindow, type VirtualRow } from './lists/virtual-rows.svelte';
export { bindVirtualList, type ListElements } from './lists/virtual-list.svelte';
