// Resolving the references of one send: a request of a hundred references among a thousand
// variables, a one-megabyte body holding five thousand references, and a text that opens a
// reference followed by a megabyte of blanks. Timed in Node on the modules as they are, each run
// with a new resolver, as each send has.
import { describe, it } from "vitest";
import { newRequest } from "../src/core/workspace";
import { createResolver, type VariableRow } from "../src/request/resolution";
import { report } from "./report";

const variables: VariableRow[] = Array.from({ length: 5000 }, (_, i) => ({
  key: `var_${i}`,
  value: `value-${i}`,
  enabled: true,
}));
const request = newRequest("bench");
const noSecrets = () => Promise.reject(new Error("no credential store in the benchmark"));

// `count` references spread evenly over the first `over` variables, with `filler` text between.
function textWith(count: number, over: number, filler: string): string {
  const step = Math.max(1, Math.floor(over / count));
  const parts: string[] = [];
  for (let i = 0; i < count; i += 1) parts.push(filler, `{{ var_${(i * step) % over} }}`);
  return parts.join("");
}

async function time(text: string, rows: VariableRow[], runs = 15): Promise<number[]> {
  const samples: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const start = performance.now();
    await createResolver(request, rows, noSecrets).interpolate(text);
    samples.push(performance.now() - start);
  }
  return samples;
}

describe("variable resolution", () => {
  it("measures", async () => {
    const thousand = variables.slice(0, 1000);
    report(
      "100 references among 1,000 variables",
      await time(textWith(100, 1000, "/segment?"), thousand),
      10,
    );
    const megabyteBody = textWith(5000, 5000, "x".repeat(190));
    report(
      `5,000 references in a ${(megabyteBody.length / 1e6).toFixed(2)} MB body`,
      await time(megabyteBody, variables),
      200,
    );
    report(
      "an opening pair followed by 1 MB of blanks",
      await time("{{" + " ".repeat(1_000_000), thousand),
      50,
    );
  });
});
