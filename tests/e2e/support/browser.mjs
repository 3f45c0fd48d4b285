// Debian's Chromium driven by playwright-core, headless, with nothing that
// reaches the network on its own and a fresh profile per launch. Nothing
// downloads a browser.
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { webuiRequire } from './paths.mjs';

const { chromium } = webuiRequire('playwright-core');

export const chromiumPath = '/usr/bin/chromium';

const chromiumArgs = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync'
];

/// A browser context of its own; `close` ends the browser and removes the
/// profile.
export async function launchChromium({ viewport = { width: 1320, height: 800 } } = {}) {
  // The profile is passed this way: Playwright rejects --user-data-dir.
  const profile = await mkdtemp(path.join(os.tmpdir(), 'solvane-e2e-'));
  try {
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath,
      headless: true,
      args: chromiumArgs,
      viewport,
      locale: 'en-US',
      timezoneId: 'UTC'
    });
    return {
      context,
      close: async () => {
        await context.close();
        await rm(profile, { recursive: true, force: true });
      }
    };
  } catch (error) {
    await rm(profile, { recursive: true, force: true });
    throw error;
  }
}
