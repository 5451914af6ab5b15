import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { SavedRequest } from "../../src/core/workspace";
import { convertHar } from "../../src/transfer/harImport";
import { createImporter } from "../../src/transfer/importer";
import { convertPostmanCollection } from "../../src/transfer/postmanImport";
import { outcome } from "../outcome";
import { workspaceHolding } from "../support/importedWorkspace";
import { nativeWorkspaceCheck } from "../support/nativeWorkspaceCheck";

beforeEach(() => setInterfaceLanguage("tr"));

const harWarning = "HAR yalnızca istekleri aktarır; yanıtlar ve cookie listeleri aktarılmaz.";

const importText = createImporter({
  postman: convertPostmanCollection,
  har: convertHar,
  apiDescription: () => {},
});

const archive = (entries: unknown[]) => JSON.stringify({ log: { version: "1.2", entries } });
const importEntries = (entries: unknown[], fileName = "") => importText(archive(entries), fileName);

function requestOf(request: Record<string, unknown>): SavedRequest {
  const result = importEntries([{ request, response: { status: 200 } }]);
  expect(result.collection.requests).toHaveLength(1);
  return result.collection.requests[0];
}

const url = "https://example.com/search?q=a%20b";
const headerPairs = (request: SavedRequest) => request.headers.map((row) => [row.key, row.value]);

describe("a recorded request", () => {
  it("keeps its address and method exactly as recorded and is named by its address", () => {
    expect(requestOf({ url, method: "patch", headers: [] })).toMatchObject({
      name: url,
      url,
      method: "patch",
      query: [],
      body: "",
      bodyType: "none",
      folder: "",
      timeout: 30,
      auth: { type: "inherit" },
    });
  });

  it.each<[string, Record<string, unknown>, Partial<SavedRequest>]>([
    [
      "no address: the new request's name and an empty address",
      { method: "GET" },
      { name: "Yeni istek", url: "" },
    ],
    ["a null address", { url: null, method: "GET" }, { name: "Yeni istek", url: "" }],
    ["a number as its address", { url: 42, method: "GET" }, { name: "42", url: "42" }],
    ["no method: GET", { url }, { method: "GET" }],
    ["a number as its method", { url, method: 7 }, { method: "7" }],
  ])("%s", (_, request, expected) => {
    expect(requestOf(request)).toMatchObject(expected);
  });

  it("copies the headers but the pseudo-headers and the recorded framing, as text", () => {
    const request = requestOf({
      url,
      method: "POST",
      headers: [
        { name: ":authority", value: "example.com" },
        { name: ":method", value: "POST" },
        { name: "accept", value: "*/*" },
        { name: "Content-Length", value: "12" },
        { name: "HOST", value: "example.com" },
        { name: "connection", value: "keep-alive" },
        { name: "Transfer-Encoding", value: "chunked" },
        { name: "X-Count", value: 3 },
        { name: "X-Null", value: null },
        { name: "Content-Type", value: "application/json" },
      ],
    });
    expect(headerPairs(request)).toEqual([
      ["accept", "*/*"],
      ["X-Count", "3"],
      ["X-Null", ""],
      ["Content-Type", "application/json"],
    ]);
    expect(request.headers.every((row) => row.enabled === true)).toBe(true);
  });

  it.each<[string, unknown, Partial<SavedRequest>]>([
    [
      "JSON text",
      { mimeType: "application/json; charset=utf-8", text: '{"a":1}' },
      { body: '{"a":1}', bodyType: "json" },
    ],
    [
      "form data as text",
      {
        mimeType: "application/x-www-form-urlencoded",
        text: "a=1&b=2",
        params: [{ name: "a", value: "1" }],
      },
      { body: "a=1&b=2", bodyType: "text" },
    ],
    [
      "form parameters without text as no body",
      { mimeType: "multipart/form-data", params: [{ name: "a", value: "1" }] },
      { body: "", bodyType: "none" },
    ],
    [
      "empty text as no body",
      { mimeType: "application/json", text: "" },
      { body: "", bodyType: "none" },
    ],
    ["text without a type", { text: "plain" }, { body: "plain", bodyType: "text" }],
    [
      "a body that is no text as its JSON",
      { mimeType: "application/json", text: { a: [1] } },
      { body: '{"a":[1]}', bodyType: "json" },
    ],
    ["a number as its body", { text: 5 }, { body: "5", bodyType: "text" }],
    ["post data that is no mapping", "a=1", { body: "", bodyType: "none" }],
  ])("reads %s", (_, postData, expected) => {
    expect(requestOf({ url, method: "POST", postData })).toMatchObject(expected);
  });
});

describe("the archive", () => {
  it("gives one request per entry with a request, in order, under the file's name", () => {
    const result = importEntries(
      [
        { request: { url: "https://a", method: "GET" } },
        { response: {} },
        { request: null },
        "not an entry",
        { request: { url: "https://b", method: "DELETE" } },
      ],
      "session.har",
    );
    expect(result.format).toBe("HAR");
    expect(result.collection.name).toBe("session");
    expect(result.collection.requests.map((r) => [r.method, r.url])).toEqual([
      ["GET", "https://a"],
      ["DELETE", "https://b"],
    ]);
    expect(result.warnings).toEqual([harWarning]);
  });

  it.each<[string, unknown[]]>([
    ["no entries", []],
    ["entries without requests", [{ response: {} }]],
  ])("with %s imports nothing", (_, entries) => {
    expect(outcome(() => importEntries(entries))).toBe(
      "Dosyada aktarılabilir HTTP isteği bulunamadı.",
    );
  });

  it("stops at the request cap", () => {
    const entries = (count: number) =>
      Array.from({ length: count }, (_, i) => ({
        request: { url: `https://x/${i}`, method: "GET" },
      }));
    expect(importEntries(entries(5000)).collection.requests).toHaveLength(5000);
    expect(outcome(() => importEntries(entries(5001)))).toBe(
      "En fazla 5.000 istek içe aktarılabilir.",
    );
  });

  it("imports values that are not text into a workspace the native check accepts", () => {
    const result = importEntries([
      {
        request: {
          url: { href: "https://x" },
          method: null,
          headers: [{ name: 1, value: { a: 1 } }, { value: "no name" }, null, { name: ":path" }],
          postData: { mimeType: 1, text: [1, 2] },
        },
      },
      { request: { url: true, method: ["GET"], headers: "accept: */*", postData: null } },
    ]);
    expect(result.collection.requests).toHaveLength(2);
    expect(nativeWorkspaceCheck([workspaceHolding(result.collection)])).toEqual(["ok"]);
  });
});
