import { flushSync, tick } from 'svelte';
import { afterEach, describe, expect, it } from 'vitest';
import { resolveTheme, SystemColorScheme } from './theme.svelte';
import { installMatchMedia } from './testing/match-media';

describe('resolveTheme', () => {
  it.each([
    ['auto', 'light', 'light'],
    ['auto', 'dark', 'dark'],
    ['light', 'dark', 'light'],
    ['dark', 'light', 'dark']
  ] as const)('%s with the system %s is %s', (theme, system, expected) => {
    expect(resolveTheme(theme, system)).toBe(expected);
  });
});

describe('SystemColorScheme', () => {
  let restore: (() => void) | undefined;
  afterEach(() => restore?.());

  it('reads the media query and follows its changes while an effect reads it', async () => {
    const media = installMatchMedia({ '(prefers-color-scheme: dark)': true });
    restore = media.restore;
    const scheme = new SystemColorScheme();
    const seen: string[] = [];
    const stop = $effect.root(() => {
      $effect(() => {
        seen.push(scheme.current);
      });
    });
    flushSync();
    media.set('(prefers-color-scheme: dark)', false);
    flushSync();
    media.set('(prefers-color-scheme: dark)', true);
    flushSync();
    expect(seen).toEqual(['dark', 'light', 'dark']);
    stop();
    await tick();
    expect(media.listenerCount('(prefers-color-scheme: dark)')).toBe(0);
  });
});
