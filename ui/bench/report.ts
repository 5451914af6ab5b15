// Prints one figure: every run, the median (or the percentile asked for) and the bar it is held to.
export function report(name: string, samples: number[], bar: number, percentile?: number): void {
  const sorted = [...samples].sort((a, b) => a - b);
  const rank =
    percentile === undefined
      ? Math.floor(sorted.length / 2)
      : Math.max(0, Math.ceil((percentile / 100) * sorted.length) - 1);
  const figure = sorted[rank];
  const label = percentile === undefined ? "median" : `${percentile}th percentile`;
  const verdict = figure <= bar ? "within" : "OVER";
  console.log(
    `${name}: ${label} ${figure.toFixed(1)} ms (${verdict} ${bar} ms); runs ${samples
      .map((sample) => sample.toFixed(1))
      .join(", ")}`,
  );
}
