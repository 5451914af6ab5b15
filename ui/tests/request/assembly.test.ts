import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { Auth, KeyValueRow, SavedRequest, UploadRow } from "../../src/core/workspace";
import { buildRequestInput, type ResolvedValue } from "../../src/request/assembly";
import { outcome } from "../outcome";
import { savedRequest } from "../support/workspaceRecords";

beforeEach(() => setInterfaceLanguage("tr"));

let rowCount = 0;
const row = (key: string, value: string, enabled = true): KeyValueRow => ({
  id: `row-${(rowCount += 1)}`,
  key,
  value,
  enabled,
});

const part = (extra: Partial<UploadRow>): UploadRow => ({
  ...row("f", "v"),
  type: "text",
  ...extra,
});

const request = (extra: Partial<SavedRequest> = {}): SavedRequest => ({
  ...savedRequest("r1", "R"),
  url: "https://api.test/p",
  ...extra,
});

const resolved = (entries: Record<string, string>): ResolvedValue[] =>
  Object.entries(entries).map(([key, value]) => ({ key, value, enabled: true }));

const build = (extra: Partial<SavedRequest>, auth?: Auth, values: Record<string, string> = {}) =>
  buildRequestInput(request(extra), resolved(values), auth);

const marker = "⟪gizlendi⟫";
const encodedMarker = encodeURIComponent(marker);
const urlParserMessage = outcome(() => new URL("not a url"));

type RefusalCase = [
  string,
  Partial<SavedRequest>,
  Auth | undefined,
  Record<string, string>,
  string,
];

const timeoutMessage = "Zaman aşımı 1–300 saniye olmalı.";
const markerMessage = "Geçmişten veya dışa aktarımdan gelen gizlenmiş değerleri doldurun.";

describe("buildRequestInput refuses", () => {
  const cases: RefusalCase[] = [
    ["a URL that does not parse", { url: "not a url" }, undefined, {}, urlParserMessage],
    [
      "a URL naming a variable without a value",
      { url: "https://{{host}}/" },
      undefined,
      {},
      "“host” değişkeni için bir değer girin.",
    ],
    [
      "a scheme other than HTTP",
      { url: "ftp://api.test/" },
      undefined,
      {},
      "Yalnızca HTTP ve HTTPS adresleri desteklenir.",
    ],
    [
      "a scheme that only a variable gives",
      { url: "{{base}}/x" },
      undefined,
      { base: "file:///etc" },
      "Yalnızca HTTP ve HTTPS adresleri desteklenir.",
    ],
    [
      "a query value naming a variable without a value",
      { query: [row("q", "{{nothing}}")] },
      undefined,
      {},
      "“nothing” değişkeni için bir değer girin.",
    ],
    [
      "a header key naming a variable without a value",
      { headers: [row("{{name}}", "v")] },
      undefined,
      {},
      "“name” değişkeni için bir değer girin.",
    ],
    [
      "a basic user name naming a variable without a value, before the password",
      {},
      { type: "basic", username: "{{user}}", password: "{{pass}}" },
      {},
      "“user” değişkeni için bir değer girin.",
    ],
    [
      "an API key name naming a variable without a value, before its value",
      {},
      { type: "apikey", key: "{{name}}", value: "{{value}}" },
      {},
      "“name” değişkeni için bir değer girin.",
    ],
    ["an empty bearer token", {}, { type: "bearer", token: "" }, {}, "Bearer token eksik."],
    ["a bearer setting without a token", {}, { type: "bearer" }, {}, "Bearer token eksik."],
    [
      "a bearer token whose variable is empty",
      {},
      { type: "bearer", token: "{{t}}" },
      { t: "" },
      "Bearer token eksik.",
    ],
    [
      "an API key without a name",
      {},
      { type: "apikey", key: "", value: "v" },
      {},
      "API key adı ve değeri gerekli.",
    ],
    [
      "an API key without a value",
      {},
      { type: "apikey", key: "X-Key" },
      {},
      "API key adı ve değeri gerekli.",
    ],
    [
      "a JSON body that does not parse",
      { bodyType: "json", body: "{oops" },
      undefined,
      {},
      "İstek gövdesi geçerli JSON değil.",
    ],
    [
      "a JSON body that no longer parses once substituted",
      { bodyType: "json", body: '{"a": {{raw}}}' },
      undefined,
      { raw: "[" },
      "İstek gövdesi geçerli JSON değil.",
    ],
    [
      "a multipart request with a Content-Type header",
      { bodyType: "multipart", headers: [row("content-type", "multipart/form-data")] },
      undefined,
      {},
      "Multipart için Content-Type header’ını kaldırın; boundary otomatik oluşturulur.",
    ],
    [
      "a multipart file part without a path",
      { bodyType: "multipart", multipart: [part({ type: "file" })] },
      undefined,
      {},
      "Multipart dosyasını bu cihazdan seçin.",
    ],
    [
      "a binary body without a file",
      { bodyType: "binary" },
      undefined,
      {},
      "Gönderilecek dosyayı seçin.",
    ],
    ["a time-out of 0", { timeout: 0 }, undefined, {}, timeoutMessage],
    ["a time-out of 301", { timeout: 301 }, undefined, {}, timeoutMessage],
    ["a negative time-out", { timeout: -5 }, undefined, {}, timeoutMessage],
    ["a time-out that is not a number", { timeout: NaN }, undefined, {}, timeoutMessage],
    ["an infinite time-out", { timeout: Infinity }, undefined, {}, timeoutMessage],
    [
      "a time-out stored as text",
      { timeout: "30" as unknown as number },
      undefined,
      {},
      timeoutMessage,
    ],
    ["the marker in the URL", { url: `https://api.test/${marker}` }, undefined, {}, markerMessage],
    [
      "the marker percent-encoded in the URL",
      { url: `https://api.test/?t=${encodedMarker}` },
      undefined,
      {},
      markerMessage,
    ],
    [
      "the marker that the URL parser encodes",
      { url: `https://api.test/?t=${marker}` },
      undefined,
      {},
      markerMessage,
    ],
    ["the marker in a query value", { query: [row("t", marker)] }, undefined, {}, markerMessage],
    ["the marker in a header name", { headers: [row(marker, "v")] }, undefined, {}, markerMessage],
    [
      "the marker in a header value",
      { headers: [row("X-T", `a${marker}b`)] },
      undefined,
      {},
      markerMessage,
    ],
    [
      "the marker in the authentication header",
      {},
      { type: "bearer", token: marker },
      {},
      markerMessage,
    ],
    [
      "the marker that a variable brings",
      { headers: [row("X-T", "{{secret}}")] },
      undefined,
      { secret: marker },
      markerMessage,
    ],
    [
      "the marker in the body",
      { bodyType: "text", body: `x=${marker}` },
      undefined,
      {},
      markerMessage,
    ],
    [
      "the marker in a multipart value",
      { bodyType: "multipart", multipart: [part({ value: marker })] },
      undefined,
      {},
      markerMessage,
    ],
    [
      "the marker beside percent-encoding that does not decode",
      { headers: [row("X-T", `%E0%A4%A${marker}`)] },
      undefined,
      {},
      markerMessage,
    ],
  ];
  it.each(cases)("%s", (_, extra, auth, values, message) => {
    expect(outcome(() => build(extra, auth, values))).toBe(message);
  });
});

describe("buildRequestInput takes its checks in order", () => {
  // Each request fails two checks; the earlier one is reported.
  const cases: RefusalCase[] = [
    [
      "URL before time-out",
      { url: "ftp://x/", timeout: 0 },
      undefined,
      {},
      "Yalnızca HTTP ve HTTPS adresleri desteklenir.",
    ],
    [
      "authentication before body",
      { bodyType: "json", body: "{" },
      { type: "bearer" },
      {},
      "Bearer token eksik.",
    ],
    [
      "body before multipart parts",
      { bodyType: "json", body: "{", multipart: [part({ type: "file" })] },
      undefined,
      {},
      "İstek gövdesi geçerli JSON değil.",
    ],
    [
      "Content-Type before a file part",
      {
        bodyType: "multipart",
        headers: [row("Content-Type", "x")],
        multipart: [part({ type: "file" })],
      },
      undefined,
      {},
      "Multipart için Content-Type header’ını kaldırın; boundary otomatik oluşturulur.",
    ],
    [
      "file before time-out",
      { bodyType: "binary", timeout: 0 },
      undefined,
      {},
      "Gönderilecek dosyayı seçin.",
    ],
    [
      "time-out before the marker",
      { url: `https://api.test/${marker}`, timeout: 0 },
      undefined,
      {},
      timeoutMessage,
    ],
  ];
  it.each(cases)("%s", (_, extra, auth, values, message) => {
    expect(outcome(() => build(extra, auth, values))).toBe(message);
  });
});

describe("buildRequestInput accepts", () => {
  it.each<[string, Partial<SavedRequest>]>([
    ["a time-out of 1", { timeout: 1 }],
    ["a time-out of 300", { timeout: 300 }],
    ["a fractional time-out, left to the native reading", { timeout: 2.5 }],
    [
      "the marker in multipart keys, file names and paths",
      {
        bodyType: "multipart",
        multipart: [part({ key: marker, type: "file", path: `/tmp/${marker}`, filename: marker })],
      },
    ],
    [
      "a disabled file part without a path",
      { bodyType: "multipart", multipart: [part({ type: "file", enabled: false })] },
    ],
    [
      "a Content-Type header on a JSON request",
      { bodyType: "json", headers: [row("Content-Type", "x")] },
    ],
    ["an empty JSON body", { bodyType: "json", body: "" }],
    ["the marker in a disabled header", { headers: [row("X-T", marker, false)] }],
  ])("%s", (_, extra) => {
    expect(outcome(() => build(extra))).toBe("ok");
  });
});

describe("buildRequestInput writes the query", () => {
  it.each<[string, string, KeyValueRow[], string]>([
    [
      "re-encodes the typed query once a row is appended",
      "https://h.test/p?x=%20",
      [row("q", "a b")],
      "https://h.test/p?x=+&q=a+b",
    ],
    ["keeps the typed query without rows", "https://h.test/p?x=%20", [], "https://h.test/p?x=%20"],
    [
      "leaves out disabled rows and rows without a key",
      "https://h.test/p",
      [row("a", "1", false), row("", "2"), row("b", "3")],
      "https://h.test/p?b=3",
    ],
    [
      "appends rows of one name in list order",
      "https://h.test/p?a=0",
      [row("a", "1"), row("a", "2")],
      "https://h.test/p?a=0&a=1&a=2",
    ],
    [
      "substitutes keys and values",
      "https://h.test/p",
      [row("{{k}}", "{{v}}")],
      "https://h.test/p?page=%C3%BC%26",
    ],
  ])("%s", (_, url, query, expected) => {
    expect(build({ url, query }, undefined, { k: "page", v: "ü&" }).url).toBe(expected);
  });

  it("sets an API key in the query at the place of a row of that name", () => {
    const input = build(
      { url: "https://h.test/p", query: [row("a", "1"), row("key", "old"), row("b", "2")] },
      { type: "apikey", key: "key", value: "new", location: "query" },
    );
    expect(input.url).toBe("https://h.test/p?a=1&key=new&b=2");
    expect(input.headers).toEqual([]);
    expect(input.redactValues).toEqual(["new"]);
  });
});

describe("buildRequestInput writes the headers", () => {
  it("keeps one Authorization header, the basic one, after the other headers", () => {
    const input = build(
      { headers: [row("authorization", "Bearer old"), row("X-A", "1")] },
      { type: "basic", username: "ann", password: "pw" },
    );
    expect(input.headers).toEqual([
      ["X-A", "1"],
      ["Authorization", `Basic ${btoa("ann:pw")}`],
    ]);
    expect(input.redactValues).toEqual(["pw", `Basic ${btoa("ann:pw")}`]);
  });

  it("encodes the UTF-8 bytes of a basic user name and sends an empty password", () => {
    const input = build({}, { type: "basic", username: "ü" });
    expect(input.headers).toEqual([["Authorization", "Basic w7w6"]]);
    expect(input.redactValues).toEqual(["Basic w7w6"]);
  });

  it.each<[string, Auth, [string, string][], string[]]>([
    [
      "a bearer token",
      { type: "bearer", token: "{{t}}" },
      [
        ["x-key", "old"],
        ["Authorization", "Bearer tok"],
      ],
      ["tok"],
    ],
    [
      "an API key header replacing one of any case",
      { type: "apikey", key: "X-Key", value: "{{t}}" },
      [["X-Key", "tok"]],
      ["tok"],
    ],
    ["nothing for none", { type: "none", token: "t" }, [["x-key", "old"]], []],
    ["nothing for inherit", { type: "inherit" }, [["x-key", "old"]], []],
  ])("writes %s", (_, auth, headers, redactValues) => {
    const input = build({ headers: [row("x-key", "old")] }, auth, { t: "tok" });
    expect(input.headers).toEqual(headers);
    expect(input.redactValues).toEqual(redactValues);
  });

  it("uses the request's own setting when no effective one is given", () => {
    expect(build({ auth: { type: "bearer", token: "own" } }).headers).toEqual([
      ["Authorization", "Bearer own"],
    ]);
  });

  it.each<[string, Partial<SavedRequest>, [string, string][]]>([
    ["JSON gets its type", { bodyType: "json" }, [["Content-Type", "application/json"]]],
    [
      "a form gets its type",
      { bodyType: "form" },
      [["Content-Type", "application/x-www-form-urlencoded"]],
    ],
    ["text gets none", { bodyType: "text" }, []],
    ["no body gets none", { bodyType: "none" }, []],
    [
      "a user header of any case is kept alone",
      { bodyType: "json", headers: [row("content-type", "application/vnd.api+json")] },
      [["content-type", "application/vnd.api+json"]],
    ],
  ])("default Content-Type: %s", (_, extra, headers) => {
    expect(build(extra).headers).toEqual(headers);
  });

  it("counts a Content-Type set by the API key as the request's own", () => {
    const input = build(
      { bodyType: "json" },
      { type: "apikey", key: "Content-Type", value: "text/x" },
    );
    expect(input.headers).toEqual([["Content-Type", "text/x"]]);
  });
});

describe("buildRequestInput writes the body", () => {
  it.each<[string, Partial<SavedRequest>, string | null]>([
    ["none sends no body", { bodyType: "none", body: "ignored" }, null],
    ["multipart sends no text body", { bodyType: "multipart", body: "ignored" }, null],
    ["binary sends no text body", { bodyType: "binary", body: "ignored", filePath: "/f" }, null],
    ["a form is sent as typed", { bodyType: "form", body: "a=b c&{{v}}" }, "a=b c&1"],
    ["text is substituted", { bodyType: "text", body: "{{v}}{{v}}" }, "11"],
    ["an empty JSON body is empty text", { bodyType: "json", body: "" }, ""],
    [
      "JSON is sent as typed",
      { bodyType: "json", body: '{"n": 1.0e5, "v": {{v}}}' },
      '{"n": 1.0e5, "v": 1}',
    ],
    [
      "JSON leaves out the fields its selection disables",
      {
        bodyType: "json",
        body: '{"a":"{{v}}","b":2}',
        jsonBodySelection: { source: '{"a":"{{v}}","b":2}', disabled: [[1]] },
      },
      '{\n  "a": "1"\n}',
    ],
  ])("%s", (_, extra, body) => {
    expect(build(extra, undefined, { v: "1" }).body).toBe(body);
  });

  it("copies the sent multipart parts with key and value substituted", () => {
    const file = part({ key: "{{k}}", value: "", type: "file", path: "/tmp/a", filename: "a.txt" });
    const input = build(
      {
        bodyType: "multipart",
        multipart: [
          part({ key: "off", enabled: false }),
          part({ key: "" }),
          file,
          part({ value: "{{v}}" }),
        ],
      },
      undefined,
      { k: "upload", v: "text" },
    );
    expect(input.multipart).toEqual([
      { ...file, key: "upload" },
      expect.objectContaining({ key: "f", value: "text", type: "text", enabled: true }),
    ]);
  });

  it("keeps parts out of every other body type", () => {
    expect(build({ bodyType: "json", multipart: [part({})] }).multipart).toEqual([]);
  });
});

describe("buildRequestInput fills the record", () => {
  it("for a binary body", () => {
    expect(
      build({
        method: "patch",
        bodyType: "binary",
        filePath: "/tmp/data.bin",
        timeout: 45,
        followRedirects: true,
        cookieMode: "session",
      }),
    ).toEqual({
      method: "patch",
      url: "https://api.test/p",
      headers: [],
      body: null,
      timeout: 45,
      multipart: [],
      filePath: "/tmp/data.bin",
      followRedirects: true,
      cookieMode: "session",
      redactValues: [],
    });
  });

  it("leaves the file out for other bodies and defaults the absent switches", () => {
    const input = build({ bodyType: "text", filePath: "/tmp/data.bin" });
    expect(input).not.toHaveProperty("filePath");
    expect(input).not.toHaveProperty("redactPointers");
    expect(input.followRedirects).toBe(false);
    expect(input.cookieMode).toBe("off");
  });
});

describe("buildRequestInput in the English interface", () => {
  it.each<[string, Partial<SavedRequest>, Auth | undefined, string]>([
    [
      "a missing variable",
      { url: "https://{{host}}/" },
      undefined,
      "Enter a value for variable “host”.",
    ],
    ["a time-out", { timeout: 0 }, undefined, "Timeout must be between 1 and 300 seconds."],
    [
      "the marker",
      { url: `https://api.test/${marker}` },
      undefined,
      "Fill in redacted values from history or exports.",
    ],
    ["a bearer token", {}, { type: "bearer" }, "Bearer token missing."],
  ])("reports %s", (_, extra, auth, message) => {
    setInterfaceLanguage("en");
    expect(outcome(() => build(extra, auth))).toBe(message);
  });
});
