import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SaveQueue, saveDelayMs } from './save-queue';

interface Save {
  id: string;
  text: string;
  finish(stored: boolean): void;
}

// A save function whose calls the test answers one by one.
function manualSaves() {
  const saves: Save[] = [];
  const save = (id: string, text: string) =>
    new Promise<boolean>((resolve) => saves.push({ id, text, finish: resolve }));
  return { saves, save };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('SaveQueue timer', () => {
  it('writes nothing while changes continue and every pending note once after the pause, in first-scheduled order', async () => {
    const written: string[] = [];
    const queue = new SaveQueue(async (id, text) => (written.push(`${id}=${text}`), true));
    queue.schedule('b', 'b1');
    for (let i = 0; i < 5; i++) {
      await vi.advanceTimersByTimeAsync(saveDelayMs - 1);
      queue.schedule('a', `a${i}`);
    }
    queue.schedule('b', 'b2');
    expect(written).toEqual([]);
    await vi.advanceTimersByTimeAsync(saveDelayMs);
    expect(written).toEqual(['b=b2', 'a=a4']);
    expect(queue.pendingSaves.size).toBe(0);
  });

  it('retries a failing save every 450 ms until it succeeds; flush answers false meanwhile', async () => {
    let failing = true;
    const attempts: number[] = [];
    const queue = new SaveQueue(async () => (attempts.push(Date.now()), !failing));
    queue.schedule('a', 'text');
    await vi.advanceTimersByTimeAsync(saveDelayMs * 3);
    expect(attempts).toHaveLength(3);
    expect(await queue.flush()).toBe(false);
    expect(queue.has('a')).toBe(true);
    failing = false;
    await vi.advanceTimersByTimeAsync(saveDelayMs);
    expect(queue.has('a')).toBe(false);
    const count = attempts.length;
    await vi.advanceTimersByTimeAsync(saveDelayMs * 3);
    expect(attempts).toHaveLength(count);
  });

  it('counts a thrown save as a failure', async () => {
    const queue = new SaveQueue(async () => {
      throw new Error('boom');
    });
    queue.schedule('a', 'text');
    expect(await queue.flush()).toBe(false);
    expect(queue.pendingSaves.get('a')).toBe('text');
  });

  it('does not start the timer again after destroy, also from its last flush', async () => {
    const { saves, save } = manualSaves();
    const queue = new SaveQueue(save);
    queue.schedule('a', 'one');
    queue.destroy();
    const last = queue.flush();
    await vi.advanceTimersByTimeAsync(0);
    saves[0].finish(false);
    expect(await last).toBe(false);
    queue.schedule('a', 'two');
    await vi.advanceTimersByTimeAsync(saveDelayMs * 4);
    expect(saves).toHaveLength(1);
    expect(queue.pendingSaves.get('a')).toBe('two');
  });

  it('cancel drops the entry and stops the timer when the queue is empty', async () => {
    const save = vi.fn(async () => true);
    const queue = new SaveQueue(save);
    queue.schedule('a', 'x');
    queue.schedule('b', 'y');
    queue.cancel('a');
    await vi.advanceTimersByTimeAsync(saveDelayMs);
    expect(save.mock.calls).toEqual([['b', 'y']]);
    queue.schedule('c', 'z');
    queue.cancel('c');
    await vi.advanceTimersByTimeAsync(saveDelayMs);
    expect(save).toHaveBeenCalledTimes(1);
  });
});

describe('SaveQueue flush', () => {
  it('keeps a text scheduled during its save and answers false', async () => {
    const { saves, save } = manualSaves();
    const queue = new SaveQueue(save);
    queue.schedule('a', 'one');
    const flushed = queue.flush();
    await vi.advanceTimersByTimeAsync(0);
    queue.schedule('a', 'two');
    saves[0].finish(true);
    expect(await flushed).toBe(false);
    expect(queue.pendingSaves.get('a')).toBe('two');
  });

  it('with an id writes only that note', async () => {
    const save = vi.fn(async () => true);
    const queue = new SaveQueue(save);
    queue.schedule('a', 'x');
    queue.schedule('b', 'y');
    expect(await queue.flush('b')).toBe(true);
    expect(await queue.flush('missing')).toBe(true);
    expect(save.mock.calls).toEqual([['b', 'y']]);
    expect([...queue.pendingSaves.keys()]).toEqual(['a']);
  });

  it('never runs two saves of one note at once, and counts an entry stored by a concurrent flush as done', async () => {
    const { saves, save } = manualSaves();
    const queue = new SaveQueue(save);
    queue.schedule('a', 'one');
    await vi.advanceTimersByTimeAsync(saveDelayMs);
    expect(saves).toHaveLength(1);
    const explicit = queue.flush('a');
    await vi.advanceTimersByTimeAsync(0);
    expect(saves).toHaveLength(1);
    saves[0].finish(true);
    expect(await explicit).toBe(true);
    expect(saves).toHaveLength(1);
  });

  it('sends a text scheduled during a save only after that save answered', async () => {
    const { saves, save } = manualSaves();
    const queue = new SaveQueue(save);
    queue.schedule('a', 'one');
    const first = queue.flush();
    await vi.advanceTimersByTimeAsync(0);
    queue.schedule('a', 'two');
    const second = queue.flush();
    await vi.advanceTimersByTimeAsync(0);
    expect(saves.map((s) => s.text)).toEqual(['one']);
    saves[0].finish(true);
    await vi.advanceTimersByTimeAsync(0);
    expect(saves.map((s) => s.text)).toEqual(['one', 'two']);
    saves[1].finish(true);
    expect(await first).toBe(false);
    expect(await second).toBe(true);
    expect(queue.pendingSaves.size).toBe(0);
  });

  it('lets exclusive work finish before a save of the same note starts', async () => {
    const order: string[] = [];
    const queue = new SaveQueue(async (id, text) => (order.push(`save ${text}`), true));
    let release!: () => void;
    const work = queue.exclusive('a', async () => {
      order.push('work start');
      await new Promise<void>((resolve) => (release = resolve));
      queue.update('a', (text) => `${text}+fixed`);
      order.push('work end');
    });
    await vi.advanceTimersByTimeAsync(0);
    queue.schedule('a', 'typed');
    const flushed = queue.flush();
    await vi.advanceTimersByTimeAsync(0);
    release();
    await work;
    expect(await flushed).toBe(true);
    expect(order).toEqual(['work start', 'work end', 'save typed+fixed']);
  });
});

describe('SaveQueue failures', () => {
  // A queue whose saves fail while their id is in `failing`, with what the
  // failure reporter was told.
  function reportingQueue() {
    const failing = new Map<string, string>();
    const told: string[] = [];
    const queue = new SaveQueue(
      async (id) => {
        const error = failing.get(id);
        if (error !== undefined) throw error;
        return true;
      },
      {
        failed: (id, error) => told.push(`failed ${id}: ${String(error)}`),
        cleared: (id) => told.push(`cleared ${id}`)
      }
    );
    return { queue, failing, told };
  }

  it('tells of every failed try with its error and once of the success that follows', async () => {
    const { queue, failing, told } = reportingQueue();
    failing.set('a', 'Is a directory');
    queue.schedule('a', 'text');
    queue.schedule('b', 'other');
    await vi.advanceTimersByTimeAsync(saveDelayMs * 2);
    expect(told).toEqual(['failed a: Is a directory', 'failed a: Is a directory']);
    expect([...queue.failingIds]).toEqual(['a']);
    failing.delete('a');
    await vi.advanceTimersByTimeAsync(saveDelayMs * 2);
    expect(told.slice(2)).toEqual(['cleared a']);
    expect([...queue.failingIds]).toEqual([]);
  });

  it('clears a failing id that leaves the queue without being stored', async () => {
    const { queue, failing, told } = reportingQueue();
    failing.set('a', 'No space left on device');
    queue.schedule('a', 'text');
    await queue.flush();
    queue.cancel('a');
    expect(told).toEqual(['failed a: No space left on device', 'cleared a']);
    queue.cancel('a');
    expect(told).toHaveLength(2);
  });

  it('tells nothing of a failed save whose id was cancelled while it ran', async () => {
    const told: string[] = [];
    const { saves, save } = manualSaves();
    const queue = new SaveQueue(save, { failed: (id) => told.push(id), cleared: (id) => told.push(`cleared ${id}`) });
    queue.schedule('a', 'text');
    const flushed = queue.flush();
    await vi.advanceTimersByTimeAsync(0);
    queue.cancel('a');
    saves[0].finish(false);
    expect(await flushed).toBe(false);
    expect(told).toEqual([]);
  });
});
