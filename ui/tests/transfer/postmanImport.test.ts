import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { SavedRequest } from "../../src/core/workspace";
import { convertHar } from "../../src/transfer/harImport";
import type { ImportResult } from "../../src/transfer/importCollection";
import { createImporter } from "../../src/transfer/importer";
import { convertPostmanCollection } from "../../src/transfer/postmanImport";
import { outcome } from "../outcome";
import { workspaceHolding } from "../support/importedWorkspace";
import { nativeWorkspaceCheck } from "../support/nativeWorkspaceCheck";

beforeEach(() => setInterfaceLanguage("tr"));

const schema21 = "https://schema.getpostman.com/json/collection/v2.1.0/collection.json";
const versionWarning = "Koleksiyon sürümü v2/v2.1 olarak doğrulanamadı.";
const scriptWarning = "Postman pre-request ve test scriptleri aktarılmadı ve çalıştırılmaz.";
const requestScriptWarning = "Postman scriptleri çalıştırılmaz.";
const fileWarning =
  "Multipart dosya referansları otomatik okunmaz; bu cihazdan dosyaları yeniden seçin.";
const tooDeep = "Klasör iç içeliği çok fazla.";

const importText = createImporter({
  postman: convertPostmanCollection,
  har: convertHar,
  apiDescription: () => {},
});

function importCollection(collection: Record<string, unknown>, fileName = ""): ImportResult {
  return importText(JSON.stringify({ info: { schema: schema21 }, ...collection }), fileName);
}

// The one request of a collection holding the given request item.
function requestOf(item: Record<string, unknown>, collection: Record<string, unknown> = {}) {
  const result = importCollection({ ...collection, item: [item] });
  expect(result.collection.requests).toHaveLength(1);
  return result.collection.requests[0];
}

const at0 = { name: "r", request: "https://example.com" };
const at = (url: unknown, request: Record<string, unknown> = {}) =>
  requestOf({ name: "r", request: { url, ...request } });

const rows = (list: readonly { key: string; value: string; enabled: boolean }[] = []) =>
  list.map(({ key, value, enabled }) => [key, value, enabled]);

// Folders nested `levels` deep around one request item.
function nested(levels: number): unknown[] {
  let items: unknown[] = [{ name: "deep", request: "https://example.com" }];
  for (let level = 0; level < levels; level++) items = [{ name: `f${level}`, item: items }];
  return items;
}

describe("the collection", () => {
  it.each<[string, Record<string, unknown>, string, string]>([
    ["its own name", { name: "Shop" }, "x.json", "Shop"],
    ["a number as its name", { name: 7 }, "x.json", "7"],
    [
      "the file's name when it has none",
      {},
      "api.postman_collection.json",
      "api.postman_collection",
    ],
    ["the file's name for an empty name", { name: "" }, "shop.json", "shop"],
    ["the generic name without either", { name: null }, "", "İçe aktarılan"],
  ])("takes %s", (_, info, fileName, name) => {
    const result = importCollection({ info: { schema: schema21, ...info }, item: [at0] }, fileName);
    expect(result.collection.name).toBe(name);
  });

  it.each<[string, unknown, string[]]>([
    ["format 2.1", schema21, []],
    ["format 2.0", "https://schema.getpostman.com/json/collection/v2.0.0/collection.json", []],
    [
      "format 1",
      "https://schema.getpostman.com/json/collection/v1.0.0/collection.json",
      [versionWarning],
    ],
    ["a version without its dots", "collection/v2x0x", [versionWarning]],
    ["no schema", undefined, []],
  ])("warns about the version of %s and still imports", (_, schema, warnings) => {
    const result = importText(JSON.stringify({ info: { schema }, item: [at0] }));
    expect(result.warnings).toEqual(warnings);
    expect(result.collection.requests).toHaveLength(1);
  });

  it("reads the variables as text rows, enabled unless disabled", () => {
    const result = importCollection({
      variable: [
        { key: "host", value: "example.com" },
        { key: "flag", value: null, disabled: true },
        { key: 5, value: { a: 1 } },
        { value: true },
        "no entry",
      ],
      item: [at0],
    });
    expect(rows(result.collection.variables)).toEqual([
      ["host", "example.com", true],
      ["flag", "", false],
      ["5", '{"a":1}', true],
      ["", "true", true],
      ["", "", true],
    ]);
  });
});

describe("folders", () => {
  it("give their requests the path of their names and create no folder records", () => {
    const result = importCollection({
      item: [
        { name: "A", item: [{ name: "B", item: [{ name: "in B", request: "https://b" }] }] },
        { name: "", item: [{ item: [{ name: "unnamed", request: "https://u" }] }] },
        { name: "skipped", response: [] },
        "not an item",
        { name: "root", request: "https://r" },
      ],
    });
    expect(result.collection.requests.map((r) => [r.name, r.folder])).toEqual([
      ["in B", "A / B"],
      ["unnamed", ""],
      ["root", ""],
    ]);
    expect(Object.keys(result.collection)).toEqual(["id", "name", "requests", "variables"]);
  });

  it.each<[number, string]>([
    [40, "ok"],
    [41, tooDeep],
  ])("nested %i levels deep: %s", (levels, expected) => {
    expect(outcome(() => importCollection({ item: nested(levels) }))).toBe(expected);
  });
});

describe("a request item", () => {
  it.each<[string, Record<string, unknown>, Partial<SavedRequest>]>([
    [
      "a named request",
      { name: "List", request: { method: "post", url: "u" } },
      { name: "List", method: "POST" },
    ],
    ["a request without a name", { request: { url: "u" } }, { name: "İstek", method: "GET" }],
    ["an empty name", { name: "", request: "u" }, { name: "İstek" }],
    ["a null name", { name: null, request: "u" }, { name: "İstek" }],
    ["a number as its name", { name: 12, request: "u" }, { name: "12" }],
    [
      "a request given as text",
      { name: "t", request: "https://x/:id" },
      { url: "https://x/{{id}}" },
    ],
    ["an empty method", { name: "m", request: { method: "", url: "u" } }, { method: "GET" }],
  ])("%s", (_, item, expected) => {
    expect(requestOf(item)).toMatchObject({
      folder: "",
      bodyType: "none",
      body: "",
      auth: { type: "inherit" },
      timeout: 30,
      ...expected,
    });
  });
});

describe("the address", () => {
  it.each<[string, unknown, string]>([
    ["a text, unchanged", "https://api.example.com/v1?x=1", "https://api.example.com/v1?x=1"],
    ["the raw form of a mapping", { raw: "{{base}}/items", host: ["ignored"] }, "{{base}}/items"],
    [
      "the parts of a mapping without raw",
      { protocol: "http", host: ["api", "example", "com"], port: 8080, path: ["v1", "items"] },
      "http://api.example.com:8080/v1/items",
    ],
    [
      "https when no protocol is given",
      { host: "example.com", path: "items" },
      "https://example.com/items",
    ],
    ["nothing but the defaults without an address", undefined, "https:///"],
    ["a null address as none", null, "https:///"],
    ["an empty mapping", {}, "https:///"],
    [
      "path variables as references",
      "https://x/users/:id/posts/:_post2",
      "https://x/users/{{id}}/posts/{{_post2}}",
    ],
    ["a colon before a digit left alone", "https://x/:1st/:", "https://x/:1st/:"],
  ])("%s", (_, url, expected) => {
    expect(at(url).url).toBe(expected);
  });

  it("cuts the address at its query and takes the query list as rows", () => {
    const request = at({
      raw: "https://api.example.com/users/:id?page=2&flag",
      query: [
        { key: "page", value: "2" },
        { key: "flag", value: null },
        { key: "old", value: "1", disabled: true },
        { key: "n", value: 3 },
      ],
    });
    expect(request.url).toBe("https://api.example.com/users/{{id}}");
    expect(rows(request.query)).toEqual([
      ["page", "2", true],
      ["flag", "", true],
      ["old", "1", false],
      ["n", "3", true],
    ]);
  });

  it("keeps a query string when the mapping has no query list", () => {
    expect(at({ raw: "https://x/a?b=1" })).toMatchObject({ url: "https://x/a?b=1", query: [] });
  });

  it("adds the address variables the collection does not define yet, first one winning", () => {
    const result = importCollection({
      variable: [{ key: "base", value: "collection" }],
      item: [
        {
          request: {
            url: {
              raw: "https://x/:id",
              variable: [
                { key: "id", value: 1 },
                { key: "base", value: "url" },
              ],
            },
          },
        },
        { request: { url: { raw: "https://x/:id", variable: [{ key: "id", value: "second" }] } } },
      ],
    });
    expect(rows(result.collection.variables)).toEqual([
      ["base", "collection", true],
      ["id", "1", true],
    ]);
  });
});

describe("headers and bodies", () => {
  it("reads the headers as rows, none when they are no list", () => {
    const header = [
      { key: "Accept", value: "text/plain" },
      { key: "X-Off", value: "1", disabled: true },
      { key: "X-Number", value: 2 },
    ];
    expect(rows(at("u", { header }).headers)).toEqual([
      ["Accept", "text/plain", true],
      ["X-Off", "1", false],
      ["X-Number", "2", true],
    ]);
    expect(at("u", { header: "Accept: text/plain" }).headers).toEqual([]);
  });

  it.each<[string, Record<string, unknown>, unknown[], Partial<SavedRequest>, string[]]>([
    ["a raw text", { mode: "raw", raw: "hello" }, [], { body: "hello", bodyType: "text" }, []],
    ["a raw number as text", { mode: "raw", raw: 42 }, [], { body: "42", bodyType: "text" }, []],
    ["a missing raw text", { mode: "raw" }, [], { body: "", bodyType: "text" }, []],
    [
      "a raw JSON by its language",
      { mode: "raw", raw: "{}", options: { raw: { language: "json" } } },
      [],
      { body: "{}", bodyType: "json" },
      [],
    ],
    [
      "a raw JSON by any header",
      { mode: "raw", raw: "{}" },
      [{ key: "Accept", value: "application/json" }],
      { bodyType: "json" },
      [],
    ],
    [
      "a form, percent-encoded, without disabled entries",
      {
        mode: "urlencoded",
        urlencoded: [
          { key: "a b", value: "ç&=" },
          { key: "off", value: "x", disabled: true },
          { key: "empty", value: null },
          { key: "safe", value: "-_.!~*'()" },
        ],
      },
      [],
      { body: "a%20b=%C3%A7%26%3D&empty=&safe=-_.!~*'()", bodyType: "form" },
      [],
    ],
    [
      "multipart parts without a content type header",
      {
        mode: "formdata",
        formdata: [
          { key: "name", value: "n" },
          { key: "upload", type: "file", src: "/home/me/a.png", disabled: true },
        ],
      },
      [
        { key: "content-TYPE", value: "multipart/form-data" },
        { key: "Accept", value: "*/*" },
      ],
      {
        bodyType: "multipart",
        headers: [expect.objectContaining({ key: "Accept" })],
        multipart: [
          expect.objectContaining({ key: "name", value: "n", enabled: true, type: "text" }),
          expect.objectContaining({ key: "upload", value: "", enabled: false, type: "file" }),
        ],
      },
      [fileWarning],
    ],
    [
      "a GraphQL body",
      { mode: "graphql", graphql: { query: "{ a }" } },
      [],
      { body: "", bodyType: "none" },
      ["graphql gövdesi aktarılmadı; ilgili isteği göndermeden önce gövdeyi ekleyin."],
    ],
    ["no mode", { raw: "x" }, [], { body: "", bodyType: "none" }, []],
  ])("%s", (_, body, header, expected, warnings) => {
    const result = importCollection({ item: [{ request: { url: "u", body, header } }] });
    expect(result.collection.requests[0]).toMatchObject(expected);
    expect(result.warnings).toEqual(warnings);
  });
});

const bearer = (token: unknown) => ({ type: "bearer", bearer: [{ key: "token", value: token }] });

describe("authentication", () => {
  it.each<[string, unknown, Partial<SavedRequest>]>([
    [
      "a bearer token with its header",
      bearer("t"),
      {
        auth: { type: "bearer", token: "t" },
        headers: [expect.objectContaining({ key: "Authorization", value: "Bearer t" })],
      },
    ],
    ["an empty bearer token as nothing", bearer(""), { auth: { type: "inherit" }, headers: [] }],
    ["a number as the bearer token", bearer(5), { auth: { type: "bearer", token: "5" } }],
    [
      "basic parameters of format 2.1",
      {
        type: "basic",
        basic: [
          { key: "username", value: "u" },
          { key: "password", value: 1234 },
        ],
      },
      { auth: { type: "basic", username: "u", password: "1234" } },
    ],
    [
      "basic parameters of format 2.0",
      { type: "basic", basic: { username: "u", password: "p" } },
      { auth: { type: "basic", username: "u", password: "p" } },
    ],
    [
      "missing basic parameters as empty",
      { type: "basic" },
      { auth: { type: "basic", username: "", password: "" } },
    ],
    [
      "an API key in the query",
      {
        type: "apikey",
        apikey: [
          { key: "key", value: "k" },
          { key: "value", value: "v" },
          { key: "in", value: "query" },
        ],
      },
      { auth: { type: "apikey", key: "k", value: "v", location: "query" } },
    ],
    [
      "an API key of format 2.0 in a header",
      { type: "apikey", apikey: { key: "k", value: "v" } },
      { auth: { type: "apikey", key: "k", value: "v", location: "header" } },
    ],
    ["no authentication", { type: "noauth" }, { auth: { type: "none" } }],
    ["a type that is no text as none", { type: null }, { auth: { type: "inherit" } }],
  ])("%s", (_, auth, expected) => {
    expect(at("u", { auth })).toMatchObject(expected);
  });

  it("takes the first entry of a parameter named twice", () => {
    const twice = {
      type: "bearer",
      bearer: [
        { key: "token", value: "a" },
        { key: "token", value: "b" },
      ],
    };
    expect(at("u", { auth: twice }).auth).toEqual({ type: "bearer", token: "a" });
  });

  it("hands the collection's and folders' authentication down, the nearest one winning", () => {
    const result = importCollection({
      auth: bearer("t"),
      item: [
        { name: "inherits", request: "u" },
        { name: "open", item: [{ name: "in open", request: "u" }], auth: { type: "noauth" } },
        {
          name: "plain",
          item: [{ name: "own", request: { url: "u", auth: { type: "basic", basic: [] } } }],
        },
        {
          name: "null",
          item: [{ name: "null auth", request: { url: "u", auth: null } }],
          auth: null,
        },
      ],
    });
    expect(result.collection.requests.map((r) => [r.name, r.auth?.type])).toEqual([
      ["inherits", "bearer"],
      ["in open", "none"],
      ["own", "basic"],
      ["null auth", "bearer"],
    ]);
    expect(result.collection).not.toHaveProperty("auth");
  });

  it("reports a type it cannot hold, once, and leaves the request inheriting", () => {
    const oauth = { type: "oauth2", oauth2: [{ key: "accessToken", value: "x" }] };
    const result = importCollection({
      item: [
        { request: { url: "u", auth: oauth } },
        { request: { url: "u", auth: oauth } },
        { request: { url: "u", auth: { type: "digest", digest: {} } } },
      ],
    });
    expect(result.collection.requests.map((r) => r.auth)).toEqual([
      { type: "inherit" },
      { type: "inherit" },
      { type: "inherit" },
    ]);
    expect(result.warnings).toEqual([
      "oauth2 kimlik doğrulaması aktarılmadı; ilgili header'ları elle ekleyin.",
      "digest kimlik doğrulaması aktarılmadı; ilgili header'ları elle ekleyin.",
    ]);
  });
});

describe("warnings", () => {
  it("name scripts once each, in the order they first arise, in the interface language", () => {
    setInterfaceLanguage("en");
    const script = [{ listen: "test", script: { exec: ["1"] } }];
    const result = importText(
      JSON.stringify({
        info: { schema: "v1" },
        event: script,
        item: [
          {
            name: "a",
            event: script,
            request: { url: "u", event: script, body: { mode: "file" } },
          },
          { name: "f", event: script, item: [{ request: { url: "u", event: [] } }] },
        ],
      }),
    );
    expect(result.warnings).toEqual([
      "Could not verify collection version v2/v2.1.",
      "Postman pre-request and test scripts were not imported and are not executed.",
      "The file body was not imported; add it before sending the request.",
      "Postman scripts are not executed.",
    ]);
  });

  const script = [{ listen: "prerequest", script: { exec: "x" } }];
  it.each<[string, Record<string, unknown>, Record<string, unknown>, string[]]>([
    ["empty script lists", { event: [] }, { event: [], request: { url: "u", event: [] } }, []],
    ["a collection script", { event: script }, { request: "u" }, [scriptWarning]],
    ["an item script", {}, { event: script, request: "u" }, [scriptWarning]],
    ["a request script", {}, { request: { url: "u", event: script } }, [requestScriptWarning]],
    [
      "scripts that are no list",
      { event: {} },
      { event: "x", request: { url: "u", event: 1 } },
      [],
    ],
  ])("for %s", (_, collection, item, warnings) => {
    expect(importCollection({ ...collection, item: [item] }).warnings).toEqual(warnings);
  });
});

describe("the request cap", () => {
  it.each<[number, string]>([
    [5000, "ok"],
    [5001, "En fazla 5.000 istek içe aktarılabilir."],
  ])("%i requests: %s", (count, expected) => {
    const item = Array.from({ length: count }, (_, i) => ({ name: `r${i}`, request: "u" }));
    expect(outcome(() => importCollection({ item }))).toBe(expected);
  });
});

describe("a collection of values that are not text", () => {
  it("imports into a workspace the native check accepts", () => {
    const result = importText(
      JSON.stringify({
        info: { name: 3, schema: 2 },
        variable: [{ key: null, value: 1e308, disabled: "yes" }, 7],
        auth: { type: "apikey", apikey: { key: 1, value: null, in: 2 } },
        item: [
          {
            name: null,
            item: [
              {
                name: 1.5,
                request: {
                  method: 5,
                  url: {
                    raw: null,
                    protocol: 1,
                    host: [1, null],
                    port: 0,
                    path: [{ a: 1 }],
                    query: [{ key: 1, value: null, disabled: 0 }],
                    variable: [{ key: null }],
                  },
                  header: [{ key: true, value: { a: [1] } }, null],
                  body: { mode: "formdata", formdata: [{ key: 1, value: null, type: "file" }, 3] },
                },
              },
              { name: [], request: 17 },
              {
                name: {},
                request: {
                  url: 1,
                  auth: { type: "basic", basic: { username: 1, password: false } },
                  body: { mode: "urlencoded", urlencoded: [{ key: 1, value: 2 }] },
                },
              },
              {
                request: {
                  url: [],
                  auth: bearer({ t: 1 }),
                  body: { mode: "raw", raw: { json: true } },
                },
              },
            ],
          },
        ],
      }),
    );
    expect(result.collection.requests).toHaveLength(4);
    expect(nativeWorkspaceCheck([workspaceHolding(result.collection)])).toEqual(["ok"]);
  });
});
