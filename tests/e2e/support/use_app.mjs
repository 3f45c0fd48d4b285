// The application for a real-window suite: started on a fresh HOME (with
// the suite's notes written first) under its own WebKitWebDriver, and ended
// with both and the HOME removed.
//
//   const app = useApp({ notes: (folder) => writeFileSync(join(folder, 'a.md'), '# A\n') });
//   test('...', async () => { await app.waitFor('...'); readFileSync(join(app.folder, 'a.md')); });
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before } from 'node:test';

import { AppDriver, AppSession, tempHome } from './app_driver.mjs';

/// A session of the application that owns its driver and HOME. Its session
/// methods (run, waitFor, invoke, ...) reach the window now open; `restart`
/// opens a new window in the same HOME.
export class LiveApp extends AppSession {
  /// Starts the application. `notes` is a function given the notes folder
  /// (not yet created) or an object of file names and texts written there;
  /// `env` adds to the application's environment; `args`, `ready` and
  /// `binary` are those of AppDriver.newSession.
  static async start(options = {}) {
    const app = new LiveApp();
    await app.open(options);
    return app;
  }

  constructor() {
    super(undefined, undefined);
    this.home = undefined;
    this.folder = undefined;
  }

  async open({ notes, env = {}, args = [], ready = true, binary } = {}) {
    const home = tempHome();
    this.home = home.home;
    this.folder = join(home.home, 'Documents', 'Solvane');
    this.#cleanup = home.cleanup;
    try {
      if (typeof notes === 'function') notes(this.folder);
      else if (notes) {
        mkdirSync(this.folder, { recursive: true });
        for (const [name, text] of Object.entries(notes)) writeFileSync(join(this.folder, name), text);
      }
      this.driver = await AppDriver.start({ home: this.home, env });
      this.id = (await this.driver.newSession(args, { ready, binary })).id;
    } catch (error) {
      await this.stop();
      throw error;
    }
  }

  #cleanup = () => {};

  /// Closes the window and opens a new one in the same HOME.
  async restart(args = [], options) {
    await this.close();
    this.id = (await this.driver.newSession(args, options)).id;
  }

  /// Closes the window, stops the driver and removes the HOME.
  async stop() {
    if (this.id) await this.close();
    await this.driver?.stop();
    this.#cleanup();
  }
}

/// Starts the application before the tests of the current suite and ends
/// it after them; answers the LiveApp, usable from the first test on.
export function useApp(options) {
  const app = new LiveApp();
  before(() => app.open(options));
  after(() => app.stop());
  return app;
}

/// The text of the note file in `folder` that holds the id, or '' when none does.
export function noteFileText(folder, id) {
  for (const name of readdirSync(folder)) {
    if (!name.endsWith('.md')) continue;
    const text = readFileSync(join(folder, name), 'utf8');
    if (text.includes(`id: ${id}\n`)) return text;
  }
  return '';
}
