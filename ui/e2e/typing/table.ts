// The figures of the typing measurement: the median of a field's runs, whether its keys landed,
// and the table printed at the end.
import type { Field } from "./fields";
import type { Typed } from "./keys";

// What one field gave on one workspace: ms a key (median of the runs), or why there is none.
export interface Figure {
  msPerKey: number | null;
  fault?: string;
}

export function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Why a run's keys did not land whole in the field, or undefined when they did.
export function landingFault(text: string, typed: Typed): string | undefined {
  if (typed.ms === null) return `${typed.inputs} of ${text.length} inputs arrived`;
  if (!typed.focused) return "the field lost the focus";
  const whole =
    typed.after.includes(text) && typed.after.length === typed.before.length + text.length;
  return whole ? undefined : `"${typed.before}" became "${typed.after}"`;
}

export function figure(text: string, runs: Typed[]): Figure {
  const fault = runs.map((typed) => landingFault(text, typed)).find(Boolean);
  if (fault) return { msPerKey: null, fault };
  return { msPerKey: median(runs.map((typed) => typed.ms! / text.length)) };
}

const shown = (figure: Figure) => (figure.msPerKey === null ? "—" : figure.msPerKey.toFixed(2));

// One line a field: row, field, ms a key on each workspace; faults listed under the table.
export function typingTable(fields: Field[], sizes: number[], figures: Figure[][]): string {
  const head = `row  ${"field".padEnd(24)} ms a key (${sizes.join(" / ")} requests)`;
  const lines = fields.map(
    (field, at) =>
      `${String(field.row).padEnd(4)} ${field.name.padEnd(24)} ` +
      figures.map((column) => shown(column[at]).padStart(6)).join(" / "),
  );
  const faults = figures.flatMap((column, size) =>
    column.flatMap((entry, at) =>
      entry.fault ? [`${fields[at].name} (${sizes[size]} requests): ${entry.fault}`] : [],
    ),
  );
  return [head, ...lines, ...(faults.length ? ["", "not landed whole:", ...faults] : [])].join(
    "\n",
  );
}
