// Prints one figure: every run, the median and the bar it is held to.
export function report(name: string, samples: number[], bar: number): void {
  const sorted = [...samples].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  const verdict = median <= bar ? "within" : "OVER";
  console.log(
    `${name}: median ${median.toFixed(1)} ms (${verdict} ${bar} ms); runs ${samples
      .map((sample) => sample.toFixed(1))
      .join(", ")}`,
  );
}
