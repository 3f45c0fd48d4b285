/// The page's theme: the "auto", "light" or "dark" setting resolved against
/// the system colour scheme, which is followed live while anything reads it.

import { MediaQuery } from 'svelte/reactivity';
import type { AppTheme } from '$model/settings.svelte';

/// A theme as the page paints it.
export type ColorScheme = 'light' | 'dark';

/// The media query of the system's dark scheme.
export const darkSchemeQuery = '(prefers-color-scheme: dark)';

/// The scheme the page shows: the system's for "auto", else the setting.
export function resolveTheme(theme: AppTheme, system: ColorScheme): ColorScheme {
  return theme === 'auto' ? system : theme;
}

/// The system colour scheme. `current` is "light" where the web view has no
/// media queries; read inside an effect or a template it follows changes of
/// the query without a reload.
export class SystemColorScheme {
  readonly #dark = new MediaQuery(darkSchemeQuery, false);

  get current(): ColorScheme {
    return this.#dark.current ? 'dark' : 'light';
  }
}
