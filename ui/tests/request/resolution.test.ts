import { beforeEach, describe, expect, it } from "vitest";
import type { DynamicValue } from "../../src/core/dynamicValueRecord";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { Auth, SavedRequest } from "../../src/core/workspace";
import {
  createResolver,
  preResolveRequest,
  referenceSuggestions,
  resolverSecretPattern,
  type VariableRow,
} from "../../src/request/resolution";
import { outcome } from "../outcome";
import { dynamic, requestWith, row, secretStore, variable } from "./resolutionFixtures";

beforeEach(() => setInterfaceLanguage("tr"));

const now = Date.UTC(2024, 4, 1, 12, 34, 56, 789);

interface Setup {
  request?: Partial<SavedRequest>;
  variables?: VariableRow[];
  secrets?: Record<string, string>;
}

// The interpolated text, or the message of the failure.
async function interpolated(text: string, setup: Setup = {}): Promise<string> {
  const { read } = secretStore(setup.secrets);
  try {
    const resolver = createResolver(requestWith(setup.request), setup.variables ?? [], read, {
      now,
    });
    return await resolver.interpolate(text);
  } catch (error) {
    return (error as Error).message;
  }
}

// The resolver after interpolating the text, with the store's read log.
async function resolution(text: string, setup: Setup = {}) {
  const store = secretStore(setup.secrets);
  const resolver = createResolver(requestWith(setup.request), setup.variables ?? [], store.read, {
    now,
  });
  const value = await resolver.interpolate(text);
  return { value, resolver, reads: store.reads };
}

const jsonBody = (body: string): Partial<SavedRequest> => ({ bodyType: "json", body });

const sampleBody = jsonBody(
  JSON.stringify({
    items: [{ id: 7 }, { id: 8 }],
    "a/b": "slash",
    "a~b": "tilde",
    user: { token: "s3" },
    price: 1.5,
    nothing: null,
    flag: true,
    text: "line\nnext é",
    ref: "{{host}}",
    "": "empty key",
  }).replace('"price":1.5', '"price":1.50') + " ",
);

const duplicateBody = jsonBody('{"dup":1,"dup":2}');

describe("interpolating a text", () => {
  it.each<[string, string, Setup, string]>([
    ["a variable", "https://{{host}}/x", { variables: [variable("host", "h")] }, "https://h/x"],
    ["blanks inside the braces", "{{ host\t}}", { variables: [variable("host", "h")] }, "h"],
    ["empty braces as text", "a{{}}b", {}, "a{{}}b"],
    [
      "the later of two enabled rows",
      "{{host}}",
      {
        variables: [
          variable("host", "a"),
          variable("host", "b"),
          variable("host", "c", { enabled: false }),
        ],
      },
      "b",
    ],
    [
      "a variable inside a variable",
      "{{url}}",
      { variables: [variable("url", "https://{{host}}/"), variable("host", "h")] },
      "https://h/",
    ],
    ["a query row", "{{query:page}}", { request: { query: [row("page", "2")] } }, "2"],
    [
      "one enabled query row among disabled ones",
      "{{query:page}}",
      { request: { query: [row("page", "1", false), row("page", "2")] } },
      "2",
    ],
    [
      "a header whatever its case",
      "{{header:content-type}}",
      { request: { headers: [row("Content-Type", "text/plain")] } },
      "text/plain",
    ],
    [
      "a query row's references",
      "{{query:q}}",
      { request: { query: [row("q", "{{host}}")] }, variables: [variable("host", "h")] },
      "h",
    ],
    ["an array element's member", "{{body:/items/0/id}}", { request: sampleBody }, "7"],
    ["a later array element", "{{body:/items/1/id}}", { request: sampleBody }, "8"],
    ["a member with an escaped slash", "{{body:/a~1b}}", { request: sampleBody }, "slash"],
    ["a member with an escaped tilde", "{{body:/a~0b}}", { request: sampleBody }, "tilde"],
    ["a member with an empty name", "{{body:/}}", { request: sampleBody }, "empty key"],
    ["a number as written", "{{body:/price}}", { request: sampleBody }, "1.50"],
    ["null", "{{body:/nothing}}", { request: sampleBody }, "null"],
    ["a boolean", "{{body:/flag}}", { request: sampleBody }, "true"],
    ["a string's characters", "{{body:/text}}", { request: sampleBody }, "line\nnext é"],
    [
      "a body field's references",
      "{{body:/ref}}",
      { request: sampleBody, variables: [variable("host", "h")] },
      "h",
    ],
    [
      "a body field left out of the send",
      "{{body:/a}}",
      {
        request: {
          ...jsonBody('{"a":"kept"}'),
          jsonBodySelection: { source: '{"a":"kept"}', disabled: [[0]] },
        },
      },
      "kept",
    ],
    [
      "a dynamic value with its prefix and suffix",
      "{{dynamic.t}}",
      {
        request: {
          dynamicValues: [dynamic("t", { template: "x-{{host}}", prefix: "<", suffix: ">" })],
        },
        variables: [variable("host", "h")],
      },
      "<x-h>",
    ],
    [
      "a dynamic value beside a disabled one of another name",
      "{{dynamic.t}}",
      {
        request: {
          dynamicValues: [dynamic("u", { enabled: false }), dynamic("t", { template: "v" })],
        },
      },
      "v",
    ],
    [
      "a secret variable",
      "{{token}}",
      {
        variables: [variable("token", "", { secretRef: "zintu.var.1" })],
        secrets: { "zintu.var.1": "s" },
      },
      "s",
    ],
  ])("resolves %s", async (_, text, setup, expected) => {
    expect(await interpolated(text, setup)).toBe(expected);
  });

  it.each<[string, string, Setup, string]>([
    ["a missing variable", "{{nope}}", {}, "“nope” değişkeni için bir değer girin."],
    ["a blank name", "{{ }}", {}, "“ ” değişkeni için bir değer girin."],
    [
      "a disabled variable",
      "{{host}}",
      { variables: [variable("host", "h", { enabled: false })] },
      "“host” değişkeni için bir değer girin.",
    ],
    [
      "a variable named like a request field",
      "{{query:page}}",
      { variables: [variable("query:page", "1")] },
      "İstek alanı bulunamadı veya aynı adlı birden fazla alan var.",
    ],
    [
      "a query row of another case",
      "{{query:Page}}",
      { request: { query: [row("page", "1")] } },
      "İstek alanı bulunamadı veya aynı adlı birden fazla alan var.",
    ],
    [
      "two enabled query rows",
      "{{query:page}}",
      { request: { query: [row("page", "1"), row("page", "2")] } },
      "İstek alanı bulunamadı veya aynı adlı birden fazla alan var.",
    ],
    [
      "a disabled header",
      "{{header:accept}}",
      { request: { headers: [row("Accept", "*/*", false)] } },
      "İstek alanı bulunamadı veya aynı adlı birden fazla alan var.",
    ],
    [
      "a body field of a text body",
      "{{body:/a}}",
      { request: { bodyType: "text", body: '{"a":1}' } },
      "Gövde alanından değer almak için JSON gövdesi gerekli.",
    ],
    [
      "a body that does not parse",
      "{{body:/a}}",
      { request: jsonBody("[1,]") },
      "Geçerli JSON gerekli · 4. karakter. Metniniz korunuyor.",
    ],
    [
      "a pointer without a slash",
      "{{body:items}}",
      { request: sampleBody },
      "Gövde alanını /user_id gibi bir JSON yolu ile seçin.",
    ],
    [
      "an index with a leading zero",
      "{{body:/items/00/id}}",
      { request: sampleBody },
      "Gövde alanı bulunamadı.",
    ],
    [
      "an index past the end",
      "{{body:/items/2/id}}",
      { request: sampleBody },
      "Gövde alanı bulunamadı.",
    ],
    [
      "a negative index",
      "{{body:/items/-1/id}}",
      { request: sampleBody },
      "Gövde alanı bulunamadı.",
    ],
    [
      "a member of a scalar",
      "{{body:/price/x}}",
      { request: sampleBody },
      "Gövde alanı bulunamadı.",
    ],
    ["a bad escape", "{{body:/a~2}}", { request: sampleBody }, "Geçersiz JSON alan yolu."],
    [
      "a missing member",
      "{{body:/missing}}",
      { request: sampleBody },
      "Gövde alanı bulunamadı veya yinelenen anahtar nedeniyle belirsiz.",
    ],
    [
      "a duplicate member",
      "{{body:/dup}}",
      { request: duplicateBody },
      "Gövde alanı bulunamadı veya yinelenen anahtar nedeniyle belirsiz.",
    ],
    [
      "an object",
      "{{body:/user}}",
      { request: sampleBody },
      "Nesne veya dizi yerine tek bir gövde alanı seçin.",
    ],
    [
      "an array",
      "{{body:/items}}",
      { request: sampleBody },
      "Nesne veya dizi yerine tek bir gövde alanı seçin.",
    ],
    [
      "a missing dynamic value",
      "{{dynamic.t}}",
      {},
      "“t” dinamik değeri bulunamadı, kapalı veya adı yineleniyor.",
    ],
    [
      "a disabled dynamic value",
      "{{dynamic.t}}",
      { request: { dynamicValues: [dynamic("t", { enabled: false })] } },
      "“t” dinamik değeri bulunamadı, kapalı veya adı yineleniyor.",
    ],
    [
      "a duplicate dynamic value, one of them disabled",
      "{{dynamic.t}}",
      { request: { dynamicValues: [dynamic("t"), dynamic("t", { enabled: false })] } },
      "“t” dinamik değeri bulunamadı, kapalı veya adı yineleniyor.",
    ],
    [
      "a dynamic value that breaks a rule",
      "{{dynamic.t}}",
      { request: { dynamicValues: [dynamic("t", { method: "shuffle" as "hash" })] } },
      "Desteklenmeyen dinamik değer yöntemi.",
    ],
    [
      "two variables naming each other",
      "{{a}}",
      { variables: [variable("a", "{{b}}"), variable("b", "{{a}}")] },
      "Dinamik değer veya değişkenlerde döngüsel referans var.",
    ],
    [
      "a dynamic value naming itself",
      "{{dynamic.t}}",
      { request: { dynamicValues: [dynamic("t", { template: "{{dynamic.t}}" })] } },
      "Dinamik değer veya değişkenlerde döngüsel referans var.",
    ],
    [
      "a secret the store will not give",
      "{{token}}",
      { variables: [variable("token", "", { secretRef: "zintu.var.1" })] },
      "“token” güvenli değişkeni okunamadı.",
    ],
  ])("fails on %s", async (_, text, setup, message) => {
    expect(await interpolated(text, setup)).toBe(message);
  });

  it("shows its messages in English in the English interface", async () => {
    setInterfaceLanguage("en");
    expect(await interpolated("{{nope}}")).toBe("Enter a value for variable “nope”.");
  });
});

// Variables v1 … vn, each naming the next, the last holding "end".
const chainOf = (length: number) =>
  Array.from({ length }, (_, i) =>
    variable(`v${i + 1}`, i + 1 === length ? "end" : `{{v${i + 2}}}`),
  );

const distinct = (count: number) => Array.from({ length: count }, (_, i) => `{{x${i}}}`).join("");
const distinctVariables = Array.from({ length: 5002 }, (_, i) => variable(`x${i}`, "."));

const big = variable("big", "a".repeat(10_000_000));
const megabyte = variable("mb", "a".repeat(1_000_000));
const wideMegabyte = variable("wide", "é".repeat(500_000));

describe("limits", () => {
  it.each<[string, string, Setup, string]>([
    ["32 nested names", "{{v1}}", { variables: chainOf(32) }, "end"],
    [
      "33 nested names",
      "{{v1}}",
      { variables: chainOf(33) },
      "Dinamik değer veya değişkenlerde döngüsel referans var.",
    ],
    [
      "5,001 distinct references",
      distinct(5001),
      { variables: distinctVariables },
      ".".repeat(5001),
    ],
    [
      "5,002 distinct references",
      distinct(5002),
      { variables: distinctVariables },
      "Çok fazla dinamik referans var.",
    ],
    ["20,000,000 characters", "{{big}}{{big}}", { variables: [big] }, "a".repeat(20_000_000)],
    [
      "20,000,001 characters",
      "{{big}}{{big}}b",
      { variables: [big] },
      "Çözümlenen değer boyut sınırını aşıyor.",
    ],
    [
      "a text of 20,000,001 characters",
      "b".repeat(20_000_001),
      {},
      "Çözümlenen değer boyut sınırını aşıyor.",
    ],
    [
      "a result too long before a missing name",
      "{{big}}{{big}}{{big}}{{missing}}",
      { variables: [big] },
      "Çözümlenen değer boyut sınırını aşıyor.",
    ],
    [
      "a generated value of 1,000,000 bytes",
      "{{dynamic.t}}",
      { request: { dynamicValues: [dynamic("t", { template: "{{mb}}" })] }, variables: [megabyte] },
      "a".repeat(1_000_000),
    ],
    [
      "a generated value one byte over with its prefix",
      "{{dynamic.t}}",
      {
        request: { dynamicValues: [dynamic("t", { template: "{{mb}}", prefix: "<" })] },
        variables: [megabyte],
      },
      "Üretilen değer 1 MB sınırını aşıyor.",
    ],
    [
      "a generated value of 1,000,000 bytes in 500,000 characters",
      "{{dynamic.t}}",
      {
        request: { dynamicValues: [dynamic("t", { template: "{{wide}}" })] },
        variables: [wideMegabyte],
      },
      "é".repeat(500_000),
    ],
    [
      "a generated value two bytes over in 500,001 characters",
      "{{dynamic.t}}",
      {
        request: { dynamicValues: [dynamic("t", { template: "{{wide}}", suffix: "é" })] },
        variables: [wideMegabyte],
      },
      "Üretilen değer 1 MB sınırını aşıyor.",
    ],
  ])(
    "%s",
    async (_, text, setup, expected) => {
      const result = await interpolated(text, setup);
      // The long results repeat one character: their length and ends show them whole, without
      // comparing megabytes the engine would first have to flatten.
      expect(result.length).toBe(expected.length);
      expect([result.slice(0, 64), result.slice(-64)]).toEqual([
        expected.slice(0, 64),
        expected.slice(-64),
      ]);
    },
    30_000,
  );

  const fifty = Array.from({ length: 50 }, (_, i) => dynamic(`d${i}`));
  it.each<[string, unknown, string]>([
    ["absent", undefined, "ok"],
    ["null", null, "ok"],
    ["an empty list", [], "ok"],
    ["50 values", fifty, "ok"],
    [
      "51 values",
      [...fifty, dynamic("d50")],
      "Bir istekte en fazla 50 dinamik değer tanımlanabilir.",
    ],
    ["an object", { d0: dynamic("d0") }, "Bir istekte en fazla 50 dinamik değer tanımlanabilir."],
    ["a text", "d0", "Bir istekte en fazla 50 dinamik değer tanımlanabilir."],
  ])(
    "creates a resolver for dynamic values that are %s, or refuses it",
    (_, dynamicValues, expected) => {
      const request = requestWith({ dynamicValues: dynamicValues as DynamicValue[] });
      expect(outcome(() => createResolver(request, [], secretStore().read))).toBe(expected);
    },
  );
});

describe("secrets", () => {
  it("reads a stored variable once however often it is referenced, one read at a time", async () => {
    const { value, resolver, reads } = await resolution(
      "{{token}}-{{ token }}-{{b}}-{{token}}-{{b}}-{{token}}-{{token}}",
      {
        variables: [
          variable("token", "", { secretRef: "zintu.var.1" }),
          variable("b", "[{{pass}}]"),
          variable("pass", "", { secretRef: "zintu.var.2" }),
        ],
        secrets: { "zintu.var.1": "t", "zintu.var.2": "p" },
      },
    );
    expect(value).toBe("t-t-[p]-t-[p]-t-t");
    expect(reads).toEqual(["zintu.var.1", "zintu.var.2"]);
    expect([...resolver.redactions]).toEqual(["t", "p"]);
  });

  it.each<[string, boolean]>([
    ["api_key", true],
    ["API-KEY", true],
    ["apikey", true],
    ["api.key", false],
    ["X-Api-Token", true],
    ["client_secret", true],
    ["Password", true],
    ["user", false],
    ["body:/user/token", true],
  ])("takes %s as secret-looking: %s", (name, secret) => {
    expect(resolverSecretPattern.test(name)).toBe(secret);
  });

  it("collects the values to hide, distinct, in the order they were met", async () => {
    const request: Partial<SavedRequest> = {
      ...jsonBody('{"user":{"token":"bt"},"id":"1"}'),
      headers: [row("X-Api-Token", "ht"), row("Accept", "*/*")],
      query: [row("access_token", "qt"), row("page", "2")],
      dynamicValues: [dynamic("nonce", { template: "n" })],
    };
    const { resolver } = await resolution(
      [
        "{{api_key}}{{user}}{{dynamic.nonce}}{{header:x-api-token}}{{header:accept}}",
        "{{query:access_token}}{{query:page}}{{body:/user/token}}{{body:/id}}",
        "{{run_value}}{{stored}}{{again}}",
      ].join(""),
      {
        request,
        variables: [
          variable("api_key", "k"),
          variable("user", "u"),
          variable("run_value", "r", { transientSecret: true }),
          variable("stored", "", { secretRef: "zintu.var.1" }),
          variable("again", "k", { transientSecret: true }),
        ],
        secrets: { "zintu.var.1": "s" },
      },
    );
    expect([...resolver.redactions]).toEqual(["k", "n", "ht", "qt", "bt", "r", "s"]);
  });
});

describe("preResolveRequest", () => {
  const variables = [
    variable("host", "example.com"),
    variable("name", "Trace"),
    variable("id", "42"),
    variable("user", "ada"),
    variable("password", "pw"),
    variable("empty", ""),
  ];

  it("resolves the request's texts in order and lists every value once", async () => {
    const request = requestWith({
      url: "https://{{host}}/items/{{id}}",
      headers: [
        row("X-{{name}}", "{{id}}"),
        row("", "{{empty}}"),
        row("Accept", "{{ id }}"),
        row("Off", "{{missing}}", false),
      ],
      query: [row("q", "{{header:accept}}")],
      ...jsonBody('{"id":"{{id}}","left":"{{missing}}","who":"{{body:/left}}"}'),
      jsonBodySelection: {
        source: '{"id":"{{id}}","left":"{{missing}}","who":"{{body:/left}}"}',
        disabled: [[1], [2]],
      },
    });
    const auth: Auth = { type: "basic", username: "{{user}}", password: "{{password}}" };
    const result = await preResolveRequest(request, variables, auth, secretStore().read);
    expect(result.values).toEqual(
      [
        ["host", "example.com"],
        ["id", "42"],
        ["name", "Trace"],
        ["empty", ""],
        ["header:accept", "42"],
        ["user", "ada"],
        ["password", "pw"],
      ].map(([key, value], index) => ({ id: `resolved-${index}`, key, value, enabled: true })),
    );
    expect(result.redactions).toEqual(["pw"]);
  });

  it.each<[string, Partial<SavedRequest>, Auth, string[]]>([
    ["a body of type none", { bodyType: "none", body: "{{b}}" }, { type: "none" }, []],
    ["a binary body", { bodyType: "binary", body: "{{b}}" }, { type: "none" }, []],
    ["a text body", { bodyType: "text", body: "{{b}}" }, { type: "none" }, ["b"]],
    ["a form body", { bodyType: "form", body: "{{b}}" }, { type: "none" }, ["b"]],
    [
      "multipart parts, enabled ones only",
      {
        bodyType: "multipart",
        body: "{{b}}",
        multipart: [
          { ...row("{{b}}", "{{c}}"), type: "text" },
          { ...row("{{d}}", "", false), type: "text" },
          { ...row("f", "{{e}}"), type: "file", path: "/tmp/f" },
        ],
      },
      { type: "none" },
      ["b", "c", "e"],
    ],
    ["a bearer token", {}, { type: "bearer", token: "{{b}}", username: "{{c}}" }, ["b"]],
    [
      "an API key",
      {},
      { type: "apikey", key: "{{b}}", value: "{{c}}", location: "header" },
      ["b", "c"],
    ],
    ["basic fields left absent", {}, { type: "basic", password: "{{c}}" }, ["c"]],
  ])("resolves %s", async (_, changes, auth, keys) => {
    const all = ["b", "c", "d", "e"].map((key) => variable(key, key.toUpperCase()));
    const result = await preResolveRequest(requestWith(changes), all, auth, secretStore().read);
    expect(result.values.map((value) => value.key)).toEqual(keys);
  });

  it.each<[string, Partial<SavedRequest>, string]>([
    [
      "stops at the first failure, in the URL",
      { url: "{{first}}", headers: [row("X", "{{second}}")] },
      "“first” değişkeni için bir değer girin.",
    ],
    [
      "reports a bad body after the URL and rows",
      {
        url: "{{host}}",
        bodyType: "json",
        body: "[",
        jsonBodySelection: { source: "[", disabled: [[0]] },
      },
      "Geçerli JSON gerekli · 2. karakter. Metniniz korunuyor.",
    ],
    [
      "refuses 51 dynamic values that are never referenced",
      { dynamicValues: Array.from({ length: 51 }, (_, i) => dynamic(`d${i}`)) },
      "Bir istekte en fazla 50 dinamik değer tanımlanabilir.",
    ],
  ])("%s", async (_, changes, message) => {
    await expect(
      preResolveRequest(requestWith(changes), variables, { type: "none" }, secretStore().read),
    ).rejects.toThrow(message);
  });
});

describe("referenceSuggestions", () => {
  it("offers dynamic values, body fields, query rows and headers, each once", () => {
    const request = requestWith({
      ...jsonBody('{"user":{"api_key":"k","a/b~c":1},"list":[null,{"x":true}],"empty":{}}'),
      dynamicValues: [dynamic("sig"), dynamic("off", { enabled: false }), dynamic("sig")],
      query: [
        row("page", "1"),
        row("", "x"),
        row("{{q}}", "x"),
        row("off", "x", false),
        row("page", "2"),
      ],
      headers: [row("X-Api-Token", "t"), row("Accept", "*/*")],
    });
    expect(referenceSuggestions(request)).toEqual([
      { key: "dynamic.sig", detail: "Dinamik değer", secret: true },
      { key: "body:/user/api_key", detail: "JSON alanı", secret: true },
      { key: "body:/user/a~1b~0c", detail: "JSON alanı", secret: false },
      { key: "body:/list/0", detail: "JSON alanı", secret: false },
      { key: "body:/list/1/x", detail: "JSON alanı", secret: false },
      { key: "query:page", detail: "Query alanı", secret: false },
      { key: "header:X-Api-Token", detail: "Header alanı", secret: true },
      { key: "header:Accept", detail: "Header alanı", secret: false },
    ]);
  });

  it.each<[string, Partial<SavedRequest>]>([
    ["a text body", { bodyType: "text", body: '{"a":1}' }],
    ["a JSON body that does not parse", jsonBody('{"a":1,')],
    ["a JSON body that is a single value", jsonBody('"a"')],
  ])("offers no body fields for %s", (_, changes) => {
    expect(referenceSuggestions(requestWith(changes))).toEqual([]);
  });

  it("follows the body as it changes, and the interface language", () => {
    const keys = (body: string) =>
      referenceSuggestions(requestWith(jsonBody(body))).map((entry) => entry.key);
    expect(keys('{"a":1}')).toEqual(["body:/a"]);
    expect(keys('{"b":1}')).toEqual(["body:/b"]);
    expect(keys('{"b":1')).toEqual([]);
    expect(keys('{"b":1}')).toEqual(["body:/b"]);
    setInterfaceLanguage("en");
    try {
      expect(referenceSuggestions(requestWith(jsonBody('{"b":1}')))[0].detail).toBe("JSON field");
    } finally {
      setInterfaceLanguage("tr");
    }
  });
});
