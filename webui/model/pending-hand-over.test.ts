import { describe, expect, test } from 'vitest';
import { PendingHandOver, type EditorPlace, type HeldTexts } from './pending-hand-over';
import { SaveQueue } from './save-queue';

// A hand-over over a real save queue, with frames and sends run by the test.
function setup() {
  const frames: (() => void)[] = [];
  const sent: { texts: HeldTexts; place: EditorPlace | null }[] = [];
  const answers: { resolve: () => void; reject: () => void }[] = [];
  let place: EditorPlace | null = null;
  const queue = new SaveQueue(async () => true);
  queue.destroy(); // no timer: the test stores and drops texts itself
  const handOver = new PendingHandOver({
    pending: queue.pendingSaves,
    place: () => place,
    send: (texts, at) => {
      sent.push({ texts, place: at });
      return new Promise<void>((resolve, reject) => answers.push({ resolve, reject }));
    },
    frame: (callback) => frames.push(callback)
  });
  queue.watch((id) => handOver.changed(id));
  const runFrames = () => {
    for (const frame of frames.splice(0)) frame();
  };
  // Lets the promise chains after an answer run.
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  return {
    queue,
    handOver,
    sent,
    frames,
    runFrames,
    answer: async (ok = true) => {
      const next = answers.shift()!;
      if (ok) next.resolve();
      else next.reject();
      await settle();
    },
    moveTo: (at: EditorPlace | null) => {
      place = at;
      handOver.placeChanged();
    }
  };
}

describe('handing the pending texts to the window', () => {
  test('many keys in one frame make one hand-over with the newest text of each note', () => {
    const t = setup();
    for (const text of ['# A', '# Ab', '# Abc']) t.queue.schedule('a', text);
    t.queue.schedule('b', '# B');
    expect(t.sent).toEqual([]);
    expect(t.frames.length).toBe(1);
    t.runFrames();
    expect(t.sent).toEqual([{ texts: { a: '# Abc', b: '# B' }, place: null }]);
  });

  test('while one hand-over is on its way the next waits for its answer and then for a frame', async () => {
    const t = setup();
    t.queue.schedule('a', '# 1');
    t.runFrames();
    t.queue.schedule('a', '# 12');
    t.queue.schedule('a', '# 123');
    expect(t.frames.length).toBe(0);
    await t.answer();
    expect(t.sent.length).toBe(1);
    t.runFrames();
    expect(t.sent.map((each) => each.texts)).toEqual([{ a: '# 1' }, { a: '# 123' }]);
  });

  test('a stored, cancelled or replaced-then-stored text is handed over as null', async () => {
    const t = setup();
    t.queue.schedule('a', '# A');
    t.queue.schedule('b', '# B');
    t.runFrames();
    await t.answer();
    await t.queue.flush('a');
    t.queue.cancel('b');
    t.runFrames();
    expect(t.sent.at(-1)!.texts).toEqual({ a: null, b: null });
  });

  test('the place is handed over when it moved, and not again while it stays', async () => {
    const t = setup();
    t.moveTo({ id: 'a', anchor: 2, head: 2 });
    t.runFrames();
    await t.answer();
    t.moveTo({ id: 'a', anchor: 2, head: 2 });
    t.runFrames();
    t.moveTo({ id: 'a', anchor: 2, head: 5 });
    t.runFrames();
    expect(t.sent.map((each) => each.place)).toEqual([
      { id: 'a', anchor: 2, head: 2 },
      { id: 'a', anchor: 2, head: 5 }
    ]);
  });

  test('a failed hand-over is not retried on its own but goes with the next change', async () => {
    const t = setup();
    t.queue.schedule('a', '# A');
    t.runFrames();
    await t.answer(false);
    expect(t.frames.length).toBe(0);
    t.queue.schedule('b', '# B');
    t.runFrames();
    expect(t.sent.at(-1)!.texts).toEqual({ a: '# A', b: '# B' });
  });

  test('settle hands over at once and answers after every hand-over arrived', async () => {
    const t = setup();
    t.queue.schedule('a', '# A');
    t.runFrames();
    t.queue.schedule('a', '# AB');
    let settled = false;
    const settling = t.handOver.settle().then(() => (settled = true));
    await t.answer();
    expect(t.sent.at(-1)!.texts).toEqual({ a: '# AB' });
    expect(settled).toBe(false);
    await t.answer();
    await settling;
    expect(settled).toBe(true);
  });

  test('a save of a text not handed over yet hands it over ahead of the save, once', async () => {
    const t = setup();
    t.queue.schedule('a', '# A');
    t.runFrames();
    t.queue.schedule('a', '# AB');
    t.handOver.beforeSave('a');
    t.handOver.beforeSave('a');
    expect(t.sent.map((each) => each.texts)).toEqual([{ a: '# A' }, { a: '# AB' }]);
    await t.answer();
    await t.answer();
    expect(t.frames.length).toBe(0);
  });

  test('nothing is handed over after destroy', () => {
    const t = setup();
    t.handOver.destroy();
    t.queue.schedule('a', '# A');
    t.runFrames();
    expect(t.sent).toEqual([]);
  });
});
