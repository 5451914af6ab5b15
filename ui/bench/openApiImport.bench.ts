// The largest API description at hand, GitHub's (13 MB, 1,234 operations), from its text to the
// import result the dialog previews: reading the text, recognising it and converting it. Timed in
// Node on the modules as they are. Heap is measured twice: what the result holds once garbage is
// collected, and the whole import run again in a worker whose heap cannot grow past the bar, so
// the peak stays under it or the worker fails.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { getHeapStatistics, setFlagsFromString } from "node:v8";
import { runInNewContext } from "node:vm";
import { Worker } from "node:worker_threads";
import { buildSync } from "esbuild";
import { describe, expect, it } from "vitest";
import { createImporter, type DocumentConversion } from "../src/transfer/importer";
import { convertApiDescription } from "../src/transfer/openApiImport";
import { report } from "./report";

const bar = 2000;
const heapBar = 300;
const runs = 7;
const source = resolve(__dirname, "../node_modules/@octokit/openapi/generated/api.github.com.json");

const notThisOne: DocumentConversion = () => {
  throw new Error("not an API description");
};
const importer = createImporter({
  postman: notThisOne,
  har: notThisOne,
  apiDescription: convertApiDescription,
});

setFlagsFromString("--expose-gc");
const collectGarbage = runInNewContext("gc") as () => void;
const heapMb = () => {
  collectGarbage();
  collectGarbage();
  return getHeapStatistics().used_heap_size / 1_048_576;
};

// The importer bundled for a worker, which runs plain JavaScript only.
function workerScript(): string {
  const { outputFiles } = buildSync({
    stdin: {
      contents: `
        import { readFileSync } from "node:fs";
        import { parentPort, workerData } from "node:worker_threads";
        import { createImporter } from "./src/transfer/importer";
        import { convertApiDescription } from "./src/transfer/openApiImport";
        const none = () => { throw new Error("not an API description"); };
        const text = readFileSync(workerData, "utf8");
        const result = createImporter({ postman: none, har: none, apiDescription: convertApiDescription })(text, "api.github.com.json");
        parentPort.postMessage(result.collection.requests.length);`,
      resolveDir: resolve(__dirname, ".."),
      loader: "ts",
    },
    bundle: true,
    platform: "node",
    format: "cjs",
    write: false,
  });
  return outputFiles[0].text;
}

// Whether the whole import completes in a worker whose heap is limited to `limitMb`.
function importsWithinHeap(script: string, limitMb: number): Promise<boolean> {
  return new Promise((done) => {
    const worker = new Worker(script, {
      eval: true,
      workerData: source,
      resourceLimits: { maxOldGenerationSizeMb: limitMb, maxYoungGenerationSizeMb: 16 },
    });
    worker.once("message", (requests) => done(requests === 1234));
    worker.once("error", () => done(false));
  });
}

// The smallest heap limit, to 8 MB, that the import completes in; above the bar when it does not
// complete within the bar.
async function smallestHeap(): Promise<number> {
  const script = workerScript();
  if (!(await importsWithinHeap(script, heapBar))) return Infinity;
  let [low, high] = [0, heapBar];
  while (high - low > 8) {
    const middle = Math.round((low + high) / 2);
    if (await importsWithinHeap(script, middle)) high = middle;
    else low = middle;
  }
  return high;
}

describe("OpenAPI import of GitHub's description", () => {
  it("measures", async () => {
    const text = readFileSync(source, "utf8");
    const samples: number[] = [];
    for (let run = 0; run <= runs; run += 1) {
      const start = performance.now();
      const result = importer(text, "api.github.com.json");
      const elapsed = performance.now() - start;
      expect(result.collection.requests).toHaveLength(1234);
      if (run > 0) samples.push(elapsed); // the first run warms the engine up
    }
    report(`text to import result (${(text.length / 1_048_576).toFixed(1)} MB)`, samples, bar);

    const before = heapMb();
    const held = importer(text, "api.github.com.json");
    const after = heapMb();
    console.log(
      `heap held by the import result: ${(after - before).toFixed(1)} MB (${held.collection.requests.length} requests); heap ${before.toFixed(1)} MB with the text, ${after.toFixed(1)} MB with the result`,
    );

    const peak = await smallestHeap();
    console.log(
      `peak heap: the import completes with its heap limited to ${peak} MB (${peak <= heapBar ? "within" : "OVER"} ${heapBar} MB)`,
    );
  });
});
