import { afterEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage, type Language } from "../../src/core/i18n";
import { latestOnly, mayHaveMore, mergePage, outcome } from "../../src/history/historyPaging";
import { readEntry, readSummary, type HistorySummary } from "../../src/history/historyRecords";
import { requestFromHistory } from "../../src/history/requestFromHistory";

const summary = (id: string, extra: Partial<HistorySummary> = {}): HistorySummary => ({
  ...readSummary({ id, name: id, method: "GET", url: `https://api.test/${id}`, status: 200 }),
  ...extra,
});
const ids = (list: readonly HistorySummary[]) => list.map((entry) => entry.id);

describe("history pages", () => {
  it.each([
    ["a first page replaces the list", ["a", "b"], ["c", "d"], 0, ["c", "d"]],
    ["a later page is appended", ["a", "b"], ["c", "d"], 2, ["a", "b", "c", "d"]],
    ["entries already listed are skipped", ["n", "a", "b"], ["b", "c"], 3, ["n", "a", "b", "c"]],
    ["an empty later page changes nothing", ["a"], [], 1, ["a"]],
  ])("%s", (_, listed, page, offset, merged) => {
    const result = mergePage(
      listed.map((id) => summary(id)),
      page.map((id) => summary(id)),
      offset,
    );
    expect(ids(result)).toEqual(merged);
  });

  it.each([
    [30, true],
    [29, false],
    [0, false],
  ])("a page of %d may have more: %s", (size, more) => {
    const page = Array.from({ length: size }, (_, i) => summary(`e${i}`));
    expect(mayHaveMore(page)).toBe(more);
  });

  it("counts only the answer of the latest load begun", () => {
    const gate = latestOnly();
    const first = gate.begin();
    expect(first()).toBe(true);
    const second = gate.begin();
    expect([first(), second()]).toEqual([false, true]);
  });
});

describe("history outcome", () => {
  it.each<[Partial<HistorySummary>, Language, string, string]>([
    [{ status: 200, elapsedMs: 12 }, "tr", "200 · 12 ms", "history-ok"],
    [{ status: 302, elapsedMs: 5 }, "tr", "302 · 5 ms", "history-ok"],
    [{ status: 404, elapsedMs: 7 }, "tr", "404 · 7 ms", "history-error"],
    [{ status: null, elapsedMs: null }, "tr", "Hata", "history-error"],
    [{ status: 0, elapsedMs: 3 }, "tr", "Hata · 3 ms", "history-error"],
    [{ status: null, elapsedMs: null }, "en", "Error", "history-error"],
    [{ status: 0, elapsedMs: 3 }, "en", "Error · 3 ms", "history-error"],
  ])("%j in %s reads %j with %s", (extra, language, text, className) => {
    setInterfaceLanguage(language);
    expect(outcome(summary("x", extra))).toEqual({ text, className });
    setInterfaceLanguage("tr");
  });
});

const stored = (input: Record<string, unknown>, extra: Record<string, unknown> = {}) =>
  readEntry({
    id: "h1",
    name: "Orders",
    method: "POST",
    url: "https://api.test/orders",
    status: 201,
    elapsedMs: 9,
    error: null,
    collectionId: "c1",
    createdAt: 1_700_000_000_000,
    input: {
      method: "POST",
      url: "https://api.test/orders?key=⟪gizlendi⟫",
      headers: [],
      body: null,
      bodyTruncated: false,
      timeout: 30,
      multipart: [],
      filePath: null,
      followRedirects: true,
      cookieMode: "off",
      ...input,
    },
    response: null,
    ...extra,
  });

const made = (input: Record<string, unknown>) => {
  const result = requestFromHistory(stored(input));
  if (!("request" in result)) throw new Error(result.refusal);
  return result.request;
};

describe("requestFromHistory", () => {
  afterEach(() => setInterfaceLanguage("tr"));

  it.each([
    ["a JSON content type", [["Content-Type", "application/json"]], "{}", null, [], "json"],
    [
      "a capitalised header name",
      [["CONTENT-TYPE", "application/problem+json"]],
      "{}",
      null,
      [],
      "json",
    ],
    ["a capitalised value", [["content-type", "application/JSON"]], "{}", null, [], "text"],
    ["no content type", [], "hello", null, [], "text"],
    ["no body", [["content-type", "application/json"]], null, null, [], "none"],
    ["a file body", [], null, "/tmp/a.bin", [], "binary"],
    [
      "parts",
      [],
      "ignored",
      "/tmp/a.bin",
      [{ key: "f", value: "", type: "file", path: "/tmp/x", filename: "x", enabled: false }],
      "multipart",
    ],
  ])("chooses the body type for %s", (_, headers, body, filePath, multipart, bodyType) => {
    expect(made({ headers, body, filePath, multipart }).bodyType).toBe(bodyType);
  });

  it("rebuilds the request from the stored input, without files, authentication or cookies", () => {
    const request = made({
      headers: [
        ["Accept", "*/*"],
        ["X-Key", "⟪gizlendi⟫"],
      ],
      body: "",
      timeout: 0,
      filePath: "/tmp/upload.bin",
      multipart: [
        {
          key: "doc",
          value: "",
          type: "file",
          path: "/tmp/d.pdf",
          filename: "d.pdf",
          enabled: true,
        },
        { key: "note", value: "hi", type: "text", path: null, filename: null, enabled: false },
      ],
    });
    expect(request).toMatchObject({
      name: "Orders (geçmiş)",
      method: "POST",
      url: "https://api.test/orders?key=⟪gizlendi⟫",
      body: "",
      timeout: 30,
      auth: { type: "none" },
      folder: "Geçmiş",
      followRedirects: true,
      cookieMode: "off",
      query: [],
    });
    expect(request.headers.map(({ key, value, enabled }) => [key, value, enabled])).toEqual([
      ["Accept", "*/*", true],
      ["X-Key", "⟪gizlendi⟫", true],
    ]);
    expect(request.multipart).toEqual([
      { id: expect.any(String), key: "doc", value: "", type: "file", enabled: true },
      { id: expect.any(String), key: "note", value: "hi", type: "text", enabled: false },
    ]);
    const rowIds = [...request.headers, ...request.multipart!].map((row) => row.id);
    expect(new Set([request.id, ...rowIds]).size).toBe(rowIds.length + 1);
    expect(request).not.toHaveProperty("filePath");
    expect(request).not.toHaveProperty("dynamicValues");
    expect(request).not.toHaveProperty("responseBindings");
  });

  it("names the request and its folder in the interface language", () => {
    setInterfaceLanguage("en");
    expect(made({})).toMatchObject({ name: "Orders (history)", folder: "History" });
  });

  it("refuses an entry whose stored body was cut", () => {
    expect(requestFromHistory(stored({ body: "{", bodyTruncated: true }))).toEqual({
      refusal: "İstek gövdesi geçmişte kısmi saklandı. Tam gövde için asıl isteği açın.",
    });
  });
});
