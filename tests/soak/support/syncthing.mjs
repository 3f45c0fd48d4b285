// Two Syncthing instances on this machine syncing two folders with each
// other over 127.0.0.1 only: each has its own home (keys made by
// `syncthing generate`), its REST API on a loopback port behind a random
// API key, and no discovery, relays, NAT, usage or crash reporting.
//
//   const pair = await SyncthingPair.start([folderA, folderB], scratch);
//   await pair.waitInSync();
//   pair.stop();
import { spawn, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, openSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { freePort, waitUntil } from '../../e2e/support/app_driver.mjs';
import { noteFiles } from '../../e2e/support/real_keys.mjs';

const folderId = 'notes';

// Free loopback ports, all different.
async function freePorts(count) {
  const ports = new Set();
  while (ports.size < count) ports.add(await freePort());
  return [...ports];
}

const xml = (text) => String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

/// One Syncthing process: its home, device id, ports and REST API.
class Instance {
  constructor(name, home, folder) {
    this.name = name;
    this.home = home;
    this.folder = folder;
    this.apiKey = randomBytes(24).toString('hex');
    this.child = undefined;
  }

  /// Makes the keys and reads the device id and config version.
  generate() {
    mkdirSync(this.home, { recursive: true });
    const made = spawnSync('syncthing', ['generate', `--home=${this.home}`, '--no-default-folder'], { encoding: 'utf8' });
    if (made.status !== 0) throw new Error(`syncthing generate: ${made.stderr}${made.stdout}`);
    const shown = spawnSync('syncthing', ['serve', `--home=${this.home}`, '--device-id'], { encoding: 'utf8' });
    this.deviceId = shown.stdout.trim();
    if (!/^[A-Z0-9-]{50,}$/.test(this.deviceId)) throw new Error(`syncthing --device-id: ${shown.stderr}${shown.stdout}`);
    this.configVersion = /<configuration version="(\d+)"/.exec(readFileSync(join(this.home, 'config.xml'), 'utf8'))?.[1];
    if (!this.configVersion) throw new Error(`no config version in ${this.home}/config.xml`);
  }

  /// Writes the whole configuration: the shared folder with both devices,
  /// the other device at its loopback address, and nothing that reaches
  /// beyond this machine.
  writeConfig(other, { rescanSeconds }) {
    const device = (each) => `
    <device id="${each.deviceId}" name="${xml(each.name)}" compression="metadata" introducer="false">
        <address>tcp://127.0.0.1:${each.listenPort}</address>
        <autoAcceptFolders>false</autoAcceptFolders>
    </device>`;
    const config = `<configuration version="${this.configVersion}">
    <folder id="${folderId}" label="notes" path="${xml(this.folder)}" type="sendreceive" rescanIntervalS="${rescanSeconds}" fsWatcherEnabled="true" fsWatcherDelayS="1" ignorePerms="false" autoNormalize="true">
        <filesystemType>basic</filesystemType>
        <device id="${this.deviceId}"></device>
        <device id="${other.deviceId}"></device>
        <minDiskFree unit="%">0</minDiskFree>
        <maxConflicts>-1</maxConflicts>
    </folder>${device(this)}${device(other)}
    <gui enabled="true" tls="false">
        <address>127.0.0.1:${this.guiPort}</address>
        <apikey>${this.apiKey}</apikey>
    </gui>
    <options>
        <listenAddress>tcp://127.0.0.1:${this.listenPort}</listenAddress>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <relaysEnabled>false</relaysEnabled>
        <natEnabled>false</natEnabled>
        <stunKeepaliveStartS>0</stunKeepaliveStartS>
        <urAccepted>-1</urAccepted>
        <crashReportingEnabled>false</crashReportingEnabled>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <startBrowser>false</startBrowser>
        <reconnectionIntervalS>1</reconnectionIntervalS>
        <minHomeDiskFree unit="%">0</minHomeDiskFree>
        <setLowPriority>false</setLowPriority>
    </options>
</configuration>
`;
    writeFileSync(join(this.home, 'config.xml'), config);
    // The folder marker, so that an existing folder is taken as it is.
    mkdirSync(join(this.folder, '.stfolder'), { recursive: true });
  }

  start() {
    const log = openSync(join(this.home, 'syncthing.log'), 'a');
    this.child = spawn(
      'syncthing',
      ['serve', `--home=${this.home}`, '--no-browser', '--no-restart', '--no-upgrade', '--no-default-folder', `--gui-address=http://127.0.0.1:${this.guiPort}`, `--gui-apikey=${this.apiKey}`],
      {
        env: { ...process.env, STNOUPGRADE: '1', STNORESTART: '1', STNODEFAULTFOLDER: '1' },
        stdio: ['ignore', log, log],
        detached: true // its own process group: stop() ends whatever it started
      }
    );
    this.exited = new Promise((resolve) => this.child.once('exit', resolve));
  }

  async api(method, path) {
    const response = await fetch(`http://127.0.0.1:${this.guiPort}${path}`, { method, headers: { 'X-API-Key': this.apiKey } });
    if (!response.ok) throw new Error(`${this.name} ${method} ${path}: ${response.status} ${await response.text()}`);
    const text = await response.text();
    return text ? JSON.parse(text) : null;
  }

  get(path) {
    return this.api('GET', path);
  }

  /// Scans the folder now; answers when the scan is done.
  scan() {
    return this.api('POST', `/rest/db/scan?folder=${folderId}`);
  }

  status() {
    return this.get(`/rest/db/status?folder=${folderId}`);
  }

  /// How much of the folder `other` has, as this instance knows it.
  completion(other) {
    return this.get(`/rest/db/completion?folder=${folderId}&device=${other.deviceId}`);
  }

  log() {
    try {
      return readFileSync(join(this.home, 'syncthing.log'), 'utf8');
    } catch {
      return '';
    }
  }

  /// Ends the process group at once (synchronous, so it also runs on exit).
  kill() {
    if (!this.child || this.child.exitCode !== null || this.child.signalCode !== null) return;
    try {
      process.kill(-this.child.pid, 'SIGKILL');
    } catch {}
  }
}

/// Two instances syncing `folders[0]` and `folders[1]`; their homes lie
/// in `scratch`.
export class SyncthingPair {
  static async start(folders, scratch, { rescanSeconds = 10, timeoutMs = 60000 } = {}) {
    const sides = folders.map((folder, at) => new Instance(at === 0 ? 'here' : 'there', join(scratch, `syncthing-${at}`), folder));
    const pair = new SyncthingPair(sides);
    try {
      const ports = await freePorts(4);
      sides.forEach((side, at) => {
        side.guiPort = ports[at * 2];
        side.listenPort = ports[at * 2 + 1];
        side.generate();
      });
      sides[0].writeConfig(sides[1], { rescanSeconds });
      sides[1].writeConfig(sides[0], { rescanSeconds });
      for (const side of sides) side.start();
      for (const side of sides) await waitUntil(() => side.get('/rest/system/ping'), { timeoutMs, what: `syncthing ${side.name} to answer` });
      await waitUntil(
        async () => {
          const connections = await sides[0].get('/rest/system/connections');
          return connections.connections?.[sides[1].deviceId]?.connected === true;
        },
        { timeoutMs, what: 'the two syncthing instances to connect' }
      );
    } catch (error) {
      pair.stop();
      throw error;
    }
    return pair;
  }

  constructor(sides) {
    this.sides = sides;
  }

  /// Takes the two devices apart: each side pauses the other, and both
  /// know it is no longer connected.
  async pause({ timeoutMs = 60000 } = {}) {
    const [a, b] = this.sides;
    await Promise.all([a.api('POST', `/rest/system/pause?device=${b.deviceId}`), b.api('POST', `/rest/system/pause?device=${a.deviceId}`)]);
    await this.#waitConnected(false, timeoutMs);
  }

  /// Brings them together again, once both know they are connected.
  async resume({ timeoutMs = 60000 } = {}) {
    const [a, b] = this.sides;
    await Promise.all([a.api('POST', `/rest/system/resume?device=${b.deviceId}`), b.api('POST', `/rest/system/resume?device=${a.deviceId}`)]);
    await this.#waitConnected(true, timeoutMs);
  }

  async #waitConnected(connected, timeoutMs) {
    const [a, b] = this.sides;
    await waitUntil(
      async () => {
        const [ofA, ofB] = await Promise.all([a.get('/rest/system/connections'), b.get('/rest/system/connections')]);
        return (ofA.connections?.[b.deviceId]?.connected === true) === connected && (ofB.connections?.[a.deviceId]?.connected === true) === connected;
      },
      { timeoutMs, what: `the two syncthing instances to be ${connected ? 'connected' : 'apart'}` }
    );
  }

  /// Whether both sides are idle, need nothing, know that the other has
  /// everything, and hold the same note files; answers the folder
  /// sequences seen (or null when not in sync).
  async #inSync() {
    const [a, b] = this.sides;
    const [statusA, statusB, ofB, ofA] = await Promise.all([a.status(), b.status(), a.completion(b), b.completion(a)]);
    const settled = (status) => status.state === 'idle' && status.needTotalItems === 0 && !status.pullErrors;
    if (!settled(statusA) || !settled(statusB)) return null;
    if (ofB.completion !== 100 || ofA.completion !== 100 || ofB.needItems !== 0 || ofA.needItems !== 0) return null;
    if (!sameFiles(noteFiles(a.folder), noteFiles(b.folder))) return null;
    return `${statusA.sequence}/${statusB.sequence}`;
  }

  /// Waits until both sides are quiet and in sync: after a scan of each
  /// side they are in sync, twice in a row with no new change in between.
  async waitInSync({ timeoutMs = 180000 } = {}) {
    let last = null;
    await waitUntil(
      async () => {
        await Promise.all(this.sides.map((side) => side.scan()));
        const seen = await this.#inSync();
        const quiet = seen !== null && seen === last;
        last = seen;
        return quiet;
      },
      { timeoutMs, what: 'both syncthing sides to be quiet and in sync' }
    );
  }

  /// The log of each instance, for a failure's report.
  logs() {
    return this.sides.map((side) => `--- syncthing ${side.name}\n${side.log().split('\n').slice(-40).join('\n')}`).join('\n');
  }

  stop() {
    for (const side of this.sides) side.kill();
  }
}

function sameFiles(left, right) {
  if (left.length !== right.length) return false;
  const texts = new Map(left.map((file) => [file.name, file.text]));
  return right.every((file) => texts.get(file.name) === file.text);
}
