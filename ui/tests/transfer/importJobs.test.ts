import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { ImportResult } from "../../src/transfer/importCollection";
import {
  createBackgroundImporter,
  textParts,
  type ImportJob,
  type ImportReply,
  type ImportWorker,
} from "../../src/transfer/importJobs";

beforeEach(() => setInterfaceLanguage("en"));

const failure = "The import could not be completed.";

// "ok" when the import gives its result, else the message it is refused with.
const outcome = (importing: () => Promise<unknown>): Promise<string> =>
  importing().then(
    () => "ok",
    (error: Error) => error.message,
  );

const result: ImportResult = {
  collection: { id: "c", name: "Shop", requests: [], variables: [] },
  format: "OpenAPI",
  warnings: [],
};

// A worker standing in for the window's: it keeps what it was sent and answers when told.
class FakeWorker implements ImportWorker {
  readonly jobs: ImportJob[] = [];
  terminated = false;
  onmessage: ((event: MessageEvent<ImportReply>) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  onmessageerror: ((event: MessageEvent) => void) | null = null;

  postMessage(job: ImportJob): void {
    this.jobs.push(job);
  }

  terminate(): void {
    this.terminated = true;
  }

  reply(data: ImportReply): void {
    this.onmessage?.({ data } as MessageEvent<ImportReply>);
  }

  fail(): void {
    this.onerror?.(new Event("error"));
  }
}

function setup() {
  const workers: FakeWorker[] = [];
  const importer = createBackgroundImporter(
    () => {
      const worker = new FakeWorker();
      workers.push(worker);
      return worker;
    },
    async () => {},
  );
  return { importer, workers };
}

// Lets the parts still to be posted go out.
const posted = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("textParts", () => {
  it.each([
    ["an empty text", "", 4, [""]],
    ["a text shorter than a part", "abc", 4, ["abc"]],
    ["a text of whole parts", "abcdef", 3, ["abc", "def"]],
    ["a surrogate pair across a part's end", "ab\u{1F600}cd", 3, ["ab", "\u{1F600}c", "d"]],
    ["a part of a pair alone", "\u{1F600}\u{1F600}", 1, ["\u{1F600}", "\u{1F600}"]],
  ])("cuts %s", (_, text, length, parts) => {
    expect(textParts(text, length)).toEqual(parts);
    expect(textParts(text, length).join("")).toBe(text);
  });
});

describe("the background importer", () => {
  it("sends a text in parts, the last with the file name and language, and gives the result", async () => {
    const { importer, workers } = setup();
    const text = "x".repeat(2 * (1 << 20) + 5);
    const importing = importer(text, "api.yaml");
    await posted();
    const [worker] = workers;
    expect(worker.jobs.map((job) => ("part" in job ? job.part.length : -1))).toEqual([
      1 << 20,
      1 << 20,
      5,
    ]);
    expect(worker.jobs[2]).toMatchObject({ id: 1, fileName: "api.yaml", language: "en" });
    worker.reply({ id: 1, result });
    await expect(importing).resolves.toEqual(result);
  });

  it("sends a file as it is, in one message", async () => {
    const { importer, workers } = setup();
    const file = new Blob(["openapi: 3.0.0\n"]);
    const importing = importer(file, "api.yaml");
    await posted();
    expect(workers[0].jobs).toEqual([{ id: 1, file, fileName: "api.yaml", language: "en" }]);
    workers[0].reply({ id: 1, message: "Unsupported file." });
    expect(await outcome(() => importing)).toBe("Unsupported file.");
  });

  it("ends the worker of an import that a newer one replaces, and refuses the old one", async () => {
    const { importer, workers } = setup();
    // Its refusal is taken at once: it comes while the second import starts.
    const first = outcome(() => importer("x".repeat(3 << 20), "first.yaml"));
    const second = importer("second", "second.yaml");
    await posted();
    expect(workers[0].terminated).toBe(true);
    // The first text stopped going out once it was replaced.
    expect(workers[0].jobs.length).toBeLessThan(3);
    expect(await first).toBe(failure);
    expect(workers[1].jobs).toEqual([
      { id: 2, part: "second", fileName: "second.yaml", language: "en" },
    ]);
    workers[0].reply({ id: 1, result });
    workers[1].reply({ id: 2, result });
    await expect(second).resolves.toEqual(result);
  });

  it("refuses when the worker fails, and starts a new one for the next import", async () => {
    const { importer, workers } = setup();
    const importing = importer("a: 1\n", "a.yaml");
    await posted();
    workers[0].fail();
    expect(await outcome(() => importing)).toBe(failure);
    expect(workers[0].terminated).toBe(true);
    const next = importer("b: 1\n", "b.yaml");
    await posted();
    workers[1].reply({ id: 2, result });
    await expect(next).resolves.toEqual(result);
  });

  it("refuses when no worker can start", async () => {
    const importer = createBackgroundImporter(() => {
      throw new Error("refused by the policy");
    });
    expect(await outcome(() => importer("a: 1\n", "a.yaml"))).toBe(failure);
  });
});
