/// Long work run between paints: a few milliseconds at a time after the
/// next paint. After each paint, slices follow one another for a frame's
/// time; the next then waits for a paint, which a run of timers would
/// otherwise hold back, typed text included.

const sliceMs = 8;
// The time of one frame at 60 Hz.
const frameMs = 16;

/// Runs `slice` after the next paint (`frame` runs a callback in the next
/// animation frame) until it answers that the work is done, then calls
/// `done`. `slice` is given a function that answers whether its time is
/// left. Stops at the first slice after `stopped` answers true.
export function runBetweenPaints(
  frame: (callback: () => void) => void,
  slice: (timeLeft: () => boolean) => boolean,
  done: () => void,
  stopped: () => boolean
): void {
  let runStart = 0;
  const afterPaint = () =>
    frame(() =>
      setTimeout(() => {
        runStart = performance.now();
        step();
      }, 0)
    );
  const step = () => {
    if (stopped()) return;
    const until = performance.now() + sliceMs;
    if (slice(() => performance.now() < until)) done();
    else if (performance.now() - runStart < frameMs) setTimeout(step, 0);
    else afterPaint();
  };
  afterPaint();
}
