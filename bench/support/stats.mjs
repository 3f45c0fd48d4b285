// Figures of a benchmark's runs; values that are not numbers are left out.

const sorted = (values) => values.filter(Number.isFinite).sort((a, b) => a - b);

/// The lower middle value; NaN without one.
export const median = (values) => {
  const all = sorted(values);
  return all.length === 0 ? NaN : all[Math.floor((all.length - 1) / 2)];
};

/// The 90th percentile; NaN without a value.
export const p90 = (values) => {
  const all = sorted(values);
  return all.length === 0 ? NaN : all[Math.min(all.length - 1, Math.floor(0.9 * all.length))];
};
