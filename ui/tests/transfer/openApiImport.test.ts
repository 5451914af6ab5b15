import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { outcome } from "../outcome";
import {
  closingWarning,
  cycleWarning,
  externalWarning,
  formDataWarning,
  importDescription,
  importJson,
  relativeOwnServerWarning,
  rows,
  securityWarning,
  serverWarning,
  variables,
  workspaceWith,
} from "./openApiSupport";
import { nativeWorkspaceCheck } from "../support/nativeWorkspaceCheck";

beforeEach(() => setInterfaceLanguage("tr"));

const server = { servers: [{ url: "https://api.example.com" }] };
const openApi = (paths: unknown, extra: Record<string, unknown> = {}) => ({
  openapi: "3.0.3",
  info: { title: "Shop" },
  ...server,
  paths,
  ...extra,
});
const only = (operation: Record<string, unknown>, path = "/items") =>
  importJson(openApi({ [path]: { post: operation } })).collection.requests[0];

describe("the collection", () => {
  it.each<[string, unknown, string, string]>([
    ["the title", { title: "Pet Store" }, "petstore.yaml", "Pet Store"],
    ["a title that is a number", { title: 7 }, "petstore.yaml", "7"],
    ["an empty title keeps the file's name", { title: "" }, "petstore.yaml", "petstore"],
    ["no info keeps the file's name", undefined, "petstore.yaml", "petstore"],
  ])("is named by %s", (_, info, fileName, name) => {
    const document = { openapi: "3.0.0", info, ...server, paths: { "/a": { get: {} } } };
    expect(importJson(document, fileName).collection.name).toBe(name);
  });

  it.each<[string, unknown]>([
    ["no paths", { openapi: "3.1.0", info: { title: "Empty" } }],
    ["paths without operations", openApi({ "/a": { parameters: [], summary: "x" } })],
    ["an operation that is no mapping", openApi({ "/a": { get: "list" } })],
  ])("with %s imports nothing", (_, document) => {
    expect(outcome(() => importJson(document))).toBe(
      "Dosyada aktarılabilir HTTP isteği bulunamadı.",
    );
  });

  it.each<[number, string]>([
    [5000, "ok"],
    [5001, "En fazla 5.000 istek içe aktarılabilir."],
  ])("takes %i operations: %s", (count, expected) => {
    const paths = Object.fromEntries(
      Array.from({ length: count }, (_, i) => [`/r${i}`, { get: {} }]),
    );
    expect(outcome(() => importJson(openApi(paths)))).toBe(expected);
  });

  it("ends the warnings with the examples warning in every import", () => {
    for (const document of [
      openApi({ "/a": { get: {} } }),
      { swagger: "2.0", host: "h", paths: { "/a": { get: {} } } },
    ]) {
      expect(importJson(document).warnings.at(-1)).toBe(closingWarning);
    }
  });
});

describe("the server address", () => {
  it.each<[string, Record<string, unknown>, string, boolean]>([
    [
      "Swagger host and base path without schemes",
      { swagger: "2.0", host: "api.example.com", basePath: "/v1" },
      "https://api.example.com/v1",
      false,
    ],
    [
      "Swagger's first scheme",
      { swagger: "2.0", host: "api.example.com", schemes: ["http", "https"] },
      "http://api.example.com",
      false,
    ],
    ["Swagger without host", { swagger: "2.0", basePath: "/v1" }, "", true],
    ["a relative server", { openapi: "3.0.0", servers: [{ url: "/api" }] }, "/api", true],
    ["no server", { openapi: "3.0.0" }, "", true],
    ["an empty server list", { openapi: "3.0.0", servers: [] }, "", true],
    [
      "the first server only",
      { openapi: "3.0.0", servers: [{ url: "https://a.example" }, { url: "https://b.example" }] },
      "https://a.example",
      false,
    ],
    [
      "server variables by their defaults",
      {
        openapi: "3.0.0",
        servers: [
          {
            url: "https://{region}.example.com/{region}/{version}{missing}",
            variables: { region: { default: "eu" }, version: {}, other: { default: "x" } },
          },
        ],
      },
      "https://eu.example.com/eu/{missing}",
      false,
    ],
    [
      "a variable that makes the address complete",
      {
        openapi: "3.0.0",
        servers: [{ url: "{scheme}://h", variables: { scheme: { default: "https" } } }],
      },
      "https://h",
      false,
    ],
    [
      "an upper-case scheme",
      { openapi: "3.0.0", servers: [{ url: "HTTPS://h" }] },
      "HTTPS://h",
      true,
    ],
  ])("%s", (_, head, baseUrl, warned) => {
    const result = importJson({ ...head, paths: { "/a": { get: {} } } });
    expect(variables(result)[0]).toEqual(["base_url", baseUrl, true]);
    expect(result.warnings.includes(serverWarning)).toBe(warned);
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>, string, string[]]>([
    [
      "the operation's own server",
      { servers: [{ url: "https://other.example/v2" }] },
      {},
      "https://other.example/v2/a/{{id}}",
      [],
    ],
    [
      "the path item's server when the operation has none",
      { servers: [] },
      { servers: [{ url: "https://{host}", variables: { host: { default: "p.example" } } }] },
      "https://p.example/a/{{id}}",
      [],
    ],
    [
      "a relative own server",
      {},
      { servers: [{ url: "/v3" }] },
      "/v3/a/{{id}}",
      [relativeOwnServerWarning],
    ],
    ["a server entry without an address", { servers: [{}] }, {}, "{{base_url}}/a/{{id}}", []],
  ])("%s", (_, operation, item, url, warnings) => {
    const result = importJson(openApi({ "/a/{id}": { ...item, get: operation } }));
    expect(result.collection.requests[0].url).toBe(url);
    expect(result.warnings).toEqual([...warnings, closingWarning]);
  });
});

describe("operations", () => {
  it("makes a request of a GET without summary and tags", () => {
    const result = importJson(
      openApi({ "/users/{id}": { get: { parameters: [{ in: "path", name: "id" }] } } }),
    );
    const [request] = result.collection.requests;
    expect([request.name, request.method, request.url, request.folder]).toEqual([
      "GET /users/{id}",
      "GET",
      "{{base_url}}/users/{{id}}",
      "Endpoints",
    ]);
    expect(variables(result)).toEqual([
      ["base_url", "https://api.example.com", true],
      ["id", "", true],
    ]);
  });

  it.each<[string, Record<string, unknown>, string, string]>([
    [
      "the summary",
      { summary: "List", operationId: "list", tags: ["Pets", "More"] },
      "List",
      "Pets",
    ],
    ["the operation id", { summary: "", operationId: "list" }, "list", "Endpoints"],
    ["text forms of other values", { summary: 12, tags: [{ a: 1 }] }, "12", '{"a":1}'],
    ["an empty first tag", { tags: [""] }, "POST /items", "Endpoints"],
    ["tags that are no list", { tags: "Pets" }, "POST /items", "Endpoints"],
  ])("names a request and its folder by %s", (_, operation, name, folder) => {
    const request = only(operation);
    expect([request.name, request.folder]).toEqual([name, folder]);
  });

  it("takes paths in document order and methods in a fixed order", () => {
    const result = importJson(
      openApi({
        "/b": { trace: {}, delete: {}, get: {}, parameters: [], summary: "s" },
        "/a": { options: {}, head: {}, patch: {}, put: {}, post: {}, query: {} },
      }),
    );
    expect(result.collection.requests.map((r) => r.name)).toEqual([
      "GET /b",
      "DELETE /b",
      "TRACE /b",
      "POST /a",
      "PUT /a",
      "PATCH /a",
      "HEAD /a",
      "OPTIONS /a",
    ]);
  });

  it("keeps double braces and puts single ones in double braces", () => {
    expect(only({}, "/a/{x}/{{y}}/{z}.json").url).toBe("{{base_url}}/a/{{x}}/{{y}}/{{z}}.json");
  });

  it("reads a path item given by reference", () => {
    const document = openApi(
      { "/a": { $ref: "#/components/pathItems/shared" } },
      { components: { pathItems: { shared: { get: { summary: "Shared" } } } } },
    );
    expect(importJson(document).collection.requests.map((r) => r.name)).toEqual(["Shared"]);
  });

  it.each<[string, unknown, string[]]>([
    ["the document's security", { security: [{ key: [] }] }, [securityWarning]],
    ["the operation's own", { opSecurity: [{ key: [] }] }, [securityWarning]],
    ["an operation that turns it off", { security: [{ key: [] }], opSecurity: [] }, []],
    ["an empty document list", { security: [] }, []],
  ])("reports %s security", (_, given, warnings) => {
    const { security, opSecurity } = given as { security?: unknown; opSecurity?: unknown };
    const result = importJson(openApi({ "/a": { get: { security: opSecurity } } }, { security }));
    expect(result.warnings).toEqual([...warnings, closingWarning]);
  });
});

describe("parameters", () => {
  const parameter = (place: string, name: string, extra: Record<string, unknown> = {}) => ({
    in: place,
    name,
    ...extra,
  });

  it("puts query and header parameters in rows, enabled only when required", () => {
    const request = only({
      parameters: [
        parameter("query", "page", { example: 2 }),
        parameter("query", "q", { required: true, schema: { default: "cats" } }),
        parameter("header", "X-Trace", { required: "true", default: "t" }),
        parameter("header", "X-Key", { required: true }),
        parameter("cookie", "session", { example: "s" }),
      ],
    });
    expect(rows(request.query)).toEqual([
      ["page", "2", false],
      ["q", "cats", true],
    ]);
    expect(rows(request.headers)).toEqual([
      ["X-Trace", "t", false],
      ["X-Key", "", true],
    ]);
  });

  it.each<[string, Record<string, unknown>, string]>([
    ["the example first", { example: "e", schema: { default: "s" }, default: "d" }, "e"],
    ["then the schema's default", { schema: { default: "s" }, default: "d" }, "s"],
    ["then the default", { schema: {}, default: "d" }, "d"],
    ["a schema default by reference", { schema: { $ref: "#/components/schemas/S" } }, "from ref"],
    ["a null example falls through", { example: null, default: "d" }, "d"],
    ["an object example as compact JSON", { example: { a: [1, "b"] } }, '{"a":[1,"b"]}'],
    ["a list example as compact JSON", { example: [1, 2] }, "[1,2]"],
    ["a boolean example", { example: false }, "false"],
    ["a null default", { default: null }, ""],
    ["nothing", {}, ""],
  ])("takes %s", (_, extra, value) => {
    const document = openApi(
      { "/a": { get: { parameters: [parameter("query", "v", extra)] } } },
      { components: { schemas: { S: { default: "from ref" } } } },
    );
    expect(importJson(document).collection.requests[0].query[0].value).toBe(value);
  });

  it("merges path item and operation parameters by place and name", () => {
    const result = importJson(
      openApi({
        "/a": {
          parameters: [
            parameter("query", "limit", { example: 10 }),
            parameter("header", "limit", { example: "h" }),
            parameter("query", "sort"),
          ],
          get: {
            parameters: [
              parameter("query", "extra"),
              parameter("query", "limit", { example: 50, required: true }),
            ],
          },
        },
      }),
    );
    const [request] = result.collection.requests;
    expect(rows(request.query)).toEqual([
      ["limit", "50", true],
      ["sort", "", false],
      ["extra", "", false],
    ]);
    expect(rows(request.headers)).toEqual([["limit", "h", false]]);
  });

  it("reads parameters given by reference", () => {
    const document = openApi(
      { "/a": { get: { parameters: [{ $ref: "#/components/parameters/Page" }] } } },
      { components: { parameters: { Page: parameter("query", "page", { example: 1 }) } } },
    );
    expect(rows(importJson(document).collection.requests[0].query)).toEqual([["page", "1", false]]);
  });

  it("makes each path parameter a collection variable once", () => {
    const result = importJson(
      openApi({
        "/users/{id}": { get: { parameters: [parameter("path", "id", { example: 7 })] } },
        "/posts/{id}/{base_url}": {
          get: {
            parameters: [
              parameter("path", "id", { example: 8 }),
              parameter("path", "base_url", { example: "x" }),
            ],
          },
        },
      }),
    );
    expect(variables(result)).toEqual([
      ["base_url", "https://api.example.com", true],
      ["id", "7", true],
    ]);
  });

  it("makes a Swagger body parameter the JSON body and reports form parameters", () => {
    const result = importJson({
      swagger: "2.0",
      host: "h",
      paths: {
        "/pets": {
          post: {
            parameters: [
              parameter("body", "pet", {
                schema: { properties: { name: { type: "string" }, age: { type: "integer" } } },
              }),
              parameter("formData", "file"),
            ],
          },
        },
      },
    });
    const [request] = result.collection.requests;
    expect([request.bodyType, request.body]).toEqual(["json", '{\n  "name": "",\n  "age": 0\n}']);
    expect(result.warnings).toEqual([formDataWarning, closingWarning]);
  });

  it("lets a request body replace the body of a body parameter", () => {
    const request = only({
      parameters: [parameter("body", "b", { schema: { type: "integer" } })],
      requestBody: { content: { "application/json": { example: { from: "body" } } } },
    });
    expect(request.body).toBe('{\n  "from": "body"\n}');
  });
});

describe("request bodies", () => {
  const body = (content: unknown, components: Record<string, unknown> = {}) => {
    const result = importJson(
      openApi({ "/a": { post: { requestBody: { content } } } }, { components }),
    );
    const [request] = result.collection.requests;
    return {
      bodyType: request.bodyType,
      body: request.body,
      headers: rows(request.headers),
      warnings: result.warnings.slice(0, -1),
    };
  };
  const json = (text: string, type = "application/json") => ({
    bodyType: "json",
    body: text,
    headers: [["Content-Type", type, true]],
    warnings: [],
  });

  it.each<[string, unknown, Record<string, unknown>, unknown]>([
    [
      "a schema of a string, an integer and a boolean",
      {
        "application/json": {
          schema: {
            type: "object",
            properties: {
              name: { type: "string" },
              n: { type: "integer" },
              ok: { type: "boolean" },
            },
          },
        },
      },
      {},
      json('{\n  "name": "",\n  "n": 0,\n  "ok": false\n}'),
    ],
    [
      "the media type's example before its schema",
      {
        "application/json": {
          example: [1],
          examples: { a: { value: 2 } },
          schema: { type: "integer" },
        },
      },
      {},
      json("[\n  1\n]"),
    ],
    [
      "the first named example",
      { "application/json": { examples: { a: { value: "first" }, b: { value: "second" } } } },
      {},
      json('"first"'),
    ],
    [
      "a named example given by reference",
      { "application/json": { examples: { a: { $ref: "#/components/examples/Pet" } } } },
      { examples: { Pet: { value: { name: "Rex" } } } },
      json('{\n  "name": "Rex"\n}'),
    ],
    [
      "the schema when the first named example has no value",
      {
        "application/json": {
          examples: { a: { externalValue: "https://x/pet.json" }, b: { value: 2 } },
          schema: { example: "from schema" },
        },
      },
      {},
      json('"from schema"'),
    ],
    [
      "the first JSON media type over an earlier other one",
      { "text/plain": {}, "application/vnd.api+json": { example: true }, "application/json": {} },
      {},
      json("true", "application/vnd.api+json"),
    ],
    ["a media type without anything", { "application/json": {} }, {}, json('""')],
    [
      "a schema example of 320 KB",
      { "application/json": { schema: { example: "z".repeat(320_000) } } },
      {},
      json(`"${"z".repeat(320_000)}"`),
    ],
    [
      "a schema over the budget",
      { "application/json": { schema: { example: "z".repeat(1_000_000) } } },
      {},
      { ...json(""), warnings: ["POST /a gövdesi otomatik oluşturulmadı."] },
    ],
    [
      "an XML body only",
      { "application/xml": { example: "<a/>" } },
      {},
      {
        bodyType: "none",
        body: "",
        headers: [],
        warnings: ["application/xml gövdesi otomatik oluşturulmadı."],
      },
    ],
    [
      "an empty content mapping",
      {},
      {},
      { bodyType: "none", body: "", headers: [], warnings: ["gövdesi otomatik oluşturulmadı."] },
    ],
  ])("from %s", (_, content, components, expected) => {
    expect(body(content, components)).toEqual(expected);
  });

  it("reads a request body given by reference and adds its header after the parameters", () => {
    const document = openApi(
      {
        "/a": {
          post: {
            parameters: [{ in: "header", name: "X-A", required: true }],
            requestBody: { $ref: "#/components/requestBodies/Pet" },
          },
        },
      },
      {
        components: { requestBodies: { Pet: { content: { "application/json": { example: 1 } } } } },
      },
    );
    const [withBody] = importJson(document).collection.requests;
    expect(rows(withBody.headers)).toEqual([
      ["X-A", "", true],
      ["Content-Type", "application/json", true],
    ]);
    expect(withBody.body).toBe("1");
  });

  // Five levels of eight properties: an example of 4,681 nodes and 115 KB, just within budget.
  const large = Object.fromEntries(
    Array.from({ length: 5 }, (_, level) => [
      `L${level}`,
      level === 4
        ? { type: "integer" }
        : {
            properties: Object.fromEntries(
              Array.from({ length: 8 }, (_, i) => [
                `property${i}`,
                { $ref: `#/components/schemas/L${level + 1}` },
              ]),
            ),
          },
    ]),
  );

  it("builds a large schema that 5,000 operations share once", () => {
    const shared = { $ref: "#/components/schemas/L0" };
    const paths = Object.fromEntries(
      Array.from({ length: 5000 }, (_, i) => [
        `/r${i}`,
        { post: { requestBody: { content: { "application/json": { schema: { ...shared } } } } } },
      ]),
    );
    const start = performance.now();
    const { requests } = importJson(openApi(paths, { components: { schemas: large } })).collection;
    expect(performance.now() - start).toBeLessThan(5000);
    expect(requests[4999].body).toBe(requests[0].body);
    expect(requests[0].body.length).toBeGreaterThan(100_000);
  });

  it("reports a Swagger body parameter over the budget by its operation, in English too", () => {
    setInterfaceLanguage("en");
    const schemas = {
      Big: { example: "b".repeat(600_000) },
      Pair: {
        properties: { left: { $ref: "#/definitions/Big" }, right: { $ref: "#/definitions/Big" } },
      },
    };
    const operation = (schema: unknown) => ({
      post: { parameters: [{ in: "body", name: "pair", schema }] },
    });
    const result = importJson({
      swagger: "2.0",
      host: "h",
      definitions: schemas,
      paths: {
        "/pairs/{id}": operation({ $ref: "#/definitions/Pair" }),
        "/big": operation({ $ref: "#/definitions/Big" }),
        "/more-pairs": operation({ $ref: "#/definitions/Pair" }),
      },
    });
    expect(result.collection.requests.map((request) => request.body.length)).toEqual([
      0, 600_002, 0,
    ]);
    expect(result.warnings).toEqual([
      "The POST /pairs/{id} body was not generated automatically.",
      "The POST /more-pairs body was not generated automatically.",
      "Review schema-generated examples before sending. Advanced serialization rules are not applied.",
    ]);
  });

  it("reports each of 2,000 operations whose own schema wraps a wide recursive one", () => {
    // Forty members each referring back: 40^5 values at depth 5, far over the budget, and each
    // operation's wrapper is a schema of its own.
    const wide = Object.fromEntries(
      Array.from({ length: 40 }, (_, i) => [`p${i}`, { $ref: "#/components/schemas/Wide" }]),
    );
    const wrapper = { properties: { wide: { $ref: "#/components/schemas/Wide" } } };
    const paths = Object.fromEntries(
      Array.from({ length: 2000 }, (_, i) => [
        `/r${i}`,
        { post: { requestBody: { content: { "application/json": { schema: { ...wrapper } } } } } },
      ]),
    );
    const result = importJson(
      openApi(paths, { components: { schemas: { Wide: { properties: wide } } } }),
    );
    expect(result.collection.requests.every((request) => request.body === "")).toBe(true);
    expect(result.warnings).toHaveLength(2001);
    expect(result.warnings[1999]).toBe("POST /r1999 gövdesi otomatik oluşturulmadı.");
  });

  it("names the body media type in English too", () => {
    setInterfaceLanguage("en");
    expect(body({ "image/png": {} }).warnings).toEqual([
      "The image/png body was not generated automatically.",
    ]);
  });
});

describe("references", () => {
  const withSchema = (schema: unknown, components: Record<string, unknown>) =>
    importJson(
      openApi(
        { "/a": { post: { requestBody: { content: { "application/json": { schema } } } } } },
        { components },
      ),
    );

  it.each<[string, unknown, Record<string, unknown>, string, string[]]>([
    ["another file", { $ref: "pet.yaml#/Pet" }, {}, '""', [externalWarning]],
    ["an address", { $ref: "https://x/pet.json" }, {}, '""', [externalWarning]],
    ["a reference that is no text", { $ref: 5 }, {}, '""', [externalWarning]],
    ["a missing target", { $ref: "#/components/schemas/None" }, {}, '""', []],
    ["a walk through a scalar", { $ref: "#/info/title/x" }, {}, '""', []],
    [
      "escaped segments",
      { $ref: "#/components/schemas/a~1b~0c~01" },
      { schemas: { "a/b~c~1": { example: "escaped" } } },
      '"escaped"',
      [],
    ],
    [
      "percent signs read as written",
      { $ref: "#/components/schemas/a%20b" },
      { schemas: { "a%20b": { example: "raw" } } },
      '"raw"',
      [],
    ],
    ["a list index", { $ref: "#/components/list/1" }, { list: [{}, { example: 3 }] }, "3", []],
    [
      "a chain back to its start",
      { $ref: "#/components/schemas/A" },
      { schemas: { A: { $ref: "#/components/schemas/B" }, B: { $ref: "#/components/schemas/A" } } },
      '""',
      [cycleWarning],
    ],
  ])("to %s", (_, schema, components, written, warnings) => {
    const result = withSchema(schema, components);
    expect(result.collection.requests[0].body).toBe(written);
    expect(result.warnings).toEqual([...warnings, closingWarning]);
  });
});

describe("what the workspace can store", () => {
  it("reads odd YAML values as text", () => {
    const text = [
      "openapi: 3.0.0",
      "info: {title: 2024-01-01}",
      "servers: [{url: 'https://h'}]",
      "paths:",
      "  /a/{id}:",
      "    get:",
      "      summary: [a, b]",
      "      tags: [.inf]",
      "      parameters:",
      "        - {in: query, name: 12, example: .nan}",
      "        - {in: header, name: true, example: {k: ~}}",
      "        - {in: path, name: id, example: ~}",
    ].join("\n");
    const result = importDescription(text, "odd.yaml");
    const [request] = result.collection.requests;
    expect(result.collection.name).toBe("2024-01-01");
    expect([request.name, request.folder]).toEqual(['["a","b"]', "Infinity"]);
    expect(rows(request.query)).toEqual([["12", "NaN", false]]);
    expect(rows(request.headers)).toEqual([["true", '{"k":null}', false]]);
    expect(variables(result)[1]).toEqual(["id", "", true]);
    expect(nativeWorkspaceCheck([workspaceWith([result])])).toEqual(["ok"]);
  });
});
