import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { Collection, SavedRequest } from "../../src/core/workspace";
import { readCollectionExport, readDynamicValues } from "../../src/transfer/projectReader";
import { outcome } from "../outcome";

beforeEach(() => setInterfaceLanguage("tr"));

const uuid = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

// A member given as undefined is left out, as a parsed document would have it.
const storedRequest = (members: Record<string, unknown> = {}): Record<string, unknown> =>
  withoutUndefined({
    id: "old-request",
    name: "List",
    method: "GET",
    url: "https://example.com/items",
    headers: [],
    query: [],
    body: "",
    bodyType: "none",
    folder: "",
    timeout: 10,
    ...members,
  });

function withoutUndefined(record: Record<string, unknown>): Record<string, unknown> {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined));
}

const project = (collection: Record<string, unknown> = {}, version: unknown = 1) => ({
  format: "tolvane-collection",
  version,
  collection: { id: "old", name: "Shop", requests: [], variables: [], ...collection },
});

const readRequest = (members: Record<string, unknown>): SavedRequest =>
  readCollectionExport(project({ requests: [storedRequest(members)] })).requests[0];

const dynamicValue = (members: Record<string, unknown> = {}) => ({
  id: "old-dv",
  name: "sig",
  enabled: true,
  method: "hash",
  algorithm: "sha256",
  encoding: "hex",
  template: "",
  key: "",
  ...members,
});

describe("the project header", () => {
  const broken = "Tolvane proje dosyası bozuk veya sürümü desteklenmiyor.";
  it.each<[string, Record<string, unknown>, string]>([
    ["version 1 with empty lists", project(), "ok"],
    ["version 1 as text", project({}, "1"), broken],
    ["version 2", project({}, 2), broken],
    ["no version", { format: "tolvane-collection", collection: project().collection }, broken],
    ["no collection", { format: "tolvane-collection", version: 1 }, broken],
    ["a collection that is a list", { ...project(), collection: [] }, broken],
    ["requests that are no list", project({ requests: {} }), broken],
    ["no variables", project({ variables: undefined }), broken],
    ["variables that are null", project({ variables: null }), broken],
    [
      "5,000 requests",
      project({ requests: Array.from({ length: 5000 }, () => storedRequest()) }),
      "ok",
    ],
    [
      "5,001 requests",
      project({ requests: Array.from({ length: 5001 }, () => storedRequest()) }),
      "En fazla 5.000 istek aktarılabilir.",
    ],
  ])("%s", (_, document, expected) => {
    expect(outcome(() => readCollectionExport(document))).toBe(expected);
  });
});

describe("the collection", () => {
  it("is new, in the stored member order, with environment ids kept", () => {
    const collection = readCollectionExport(
      project({
        auth: { type: "bearer", token: "t", credentialRef: "keychain:1" },
        activeEnvironmentId: "env-1",
        environments: [{ id: "env-1", name: "Live", variables: [{ key: "a", value: "1" }] }],
        folders: [{ path: "Admin", auth: { type: "basic", username: "u" } }],
        extra: "dropped",
      }),
    );
    expect(Object.keys(collection)).toEqual([
      "id",
      "name",
      "variables",
      "auth",
      "activeEnvironmentId",
      "environments",
      "folders",
      "requests",
    ]);
    expect(collection.id).toMatch(uuid);
    expect(collection.id).not.toBe("old");
    expect(collection.auth).toEqual({ type: "bearer", token: "t" });
    expect(collection.activeEnvironmentId).toBe(collection.environments?.[0].id);
    expect(collection.environments?.[0]).toMatchObject({ id: "env-1", name: "Live" });
    expect(collection.folders).toEqual([
      { path: "Admin", variables: [], auth: { type: "basic", username: "u" } },
    ]);
  });

  it("leaves out what the file does not give", () => {
    const collection = readCollectionExport(project());
    expect(collection).toEqual({
      id: collection.id,
      name: "Shop",
      variables: [],
      environments: [],
      folders: [],
      requests: [],
    });
  });

  it.each<[string, unknown, string]>([
    ["a text", "Shop", "Shop"],
    ["a number", 42, "42"],
    ["true", true, "true"],
    ["an object", { a: [1] }, '{"a":[1]}'],
    ["empty text", "", "Tolvane koleksiyonu"],
    ["zero", 0, "Tolvane koleksiyonu"],
    ["false", false, "Tolvane koleksiyonu"],
    ["null", null, "Tolvane koleksiyonu"],
    ["nothing", undefined, "Tolvane koleksiyonu"],
  ])("a name that is %s", (_, name, expected) => {
    expect(readCollectionExport(project({ name })).name).toBe(expected);
  });

  it("gives the default name in the interface language", () => {
    setInterfaceLanguage("en");
    expect(readCollectionExport(project({ name: "" })).name).toBe("Tolvane collection");
  });

  it.each<[string, Record<string, unknown>, Partial<Collection>]>([
    [
      "environment ids and names that are no text",
      { environments: [{ id: 7, name: null, variables: [] }], activeEnvironmentId: 7 },
      { environments: [{ id: "7", name: "", variables: [] }], activeEnvironmentId: "7" },
    ],
    [
      "a folder path that is a number",
      { folders: [{ path: 3 }] },
      { folders: [{ path: "3", variables: [] }] },
    ],
    [
      "an unknown authentication rule",
      { auth: { type: "oauth2" }, folders: [{ path: "A", auth: { token: "x" } }] },
      { folders: [{ path: "A", variables: [] }] },
    ],
    [
      "authentication members that are numbers",
      { auth: { type: "basic", username: 12, password: 3.5, token: null } },
      { auth: { type: "basic", username: "12", password: "3.5", token: "" } },
    ],
  ])("%s", (_, members, expected) => {
    const collection = readCollectionExport(project(members));
    expect(collection).toMatchObject(expected);
    if (!("auth" in expected)) expect(collection).not.toHaveProperty("auth");
  });

  it("refuses an environment without a variable list", () => {
    expect(outcome(() => readCollectionExport(project({ environments: [{ id: "e" }] })))).toBe(
      "Geçersiz değişken/header tablosu.",
    );
  });
});

describe("rows", () => {
  it("get new ids, lose every member but key, value and enabled", () => {
    const collection = readCollectionExport(
      project({
        variables: [
          { id: "r1", key: "token", value: "••••••", enabled: true, secretRef: "keychain:9" },
          { id: "r2", key: "off", value: "", enabled: false, note: "x" },
          { id: "r3", key: "missing", value: "v" },
          { id: "r4", key: "text", value: "v", enabled: "false" },
        ],
      }),
    );
    expect(collection.variables.map(({ id, ...row }) => [id.length, row])).toEqual([
      [36, { key: "token", value: "••••••", enabled: true }],
      [36, { key: "off", value: "", enabled: false }],
      [36, { key: "missing", value: "v", enabled: true }],
      [36, { key: "text", value: "v", enabled: true }],
    ]);
    expect(collection.variables.map((row) => row.id)).not.toContain("r1");
  });

  it.each<[string, Record<string, unknown>, string]>([
    [
      "a variable list that is an object",
      { variables: {} },
      "Tolvane proje dosyası bozuk veya sürümü desteklenmiyor.",
    ],
    ["a row without a key", { variables: [{ value: "v" }] }, "Geçersiz tablo satırı."],
    [
      "a row with a number value",
      { variables: [{ key: "k", value: 1 }] },
      "Geçersiz tablo satırı.",
    ],
    ["a row that is text", { variables: ["k=v"] }, "Geçersiz tablo satırı."],
    ["a row that is null", { variables: [null] }, "Geçersiz tablo satırı."],
    [
      "folder variables that are text",
      { folders: [{ path: "A", variables: "x" }] },
      "Geçersiz değişken/header tablosu.",
    ],
    [
      "a request without headers",
      { requests: [storedRequest({ headers: undefined })] },
      "Geçersiz değişken/header tablosu.",
    ],
    [
      "a request without a query list",
      { requests: [storedRequest({ query: null })] },
      "Geçersiz değişken/header tablosu.",
    ],
    [
      "a request with a broken header",
      { requests: [storedRequest({ headers: [{ key: "A" }] })] },
      "Geçersiz tablo satırı.",
    ],
  ])("%s", (_, members, expected) => {
    expect(outcome(() => readCollectionExport(project(members)))).toBe(expected);
  });
});

describe("requests", () => {
  it.each<[string, Record<string, unknown>]>([
    ["a url that is a number", { url: 1 }],
    ["no method", { method: undefined }],
    ["an unknown body type", { bodyType: "xml" }],
    ["no body type", { bodyType: undefined }],
  ])("refuses %s", (_, members) => {
    expect(outcome(() => readRequest(members))).toBe("Geçersiz Tolvane isteği.");
  });

  it("refuses a request that is no object", () => {
    expect(outcome(() => readCollectionExport(project({ requests: ["GET /"] })))).toBe(
      "Geçersiz Tolvane isteği.",
    );
  });

  it("keeps stored members, unknown ones included, over the defaults", () => {
    const request = readRequest({
      id: "old-request",
      method: "PATCH",
      cookieMode: "session",
      followRedirects: true,
      jsonBodySelection: { kind: "all" },
      custom: { x: 1 },
      filePath: "/home/u/data.bin",
      fileName: "data.bin",
    });
    expect(request).toMatchObject({
      name: "List",
      method: "PATCH",
      cookieMode: "session",
      followRedirects: true,
      jsonBodySelection: { kind: "all" },
      custom: { x: 1 },
    });
    expect(request.id).toMatch(uuid);
    expect(request.id).not.toBe("old-request");
    expect(request).not.toHaveProperty("filePath");
    expect(request).not.toHaveProperty("fileName");
  });

  it("fills what the file leaves out with the defaults", () => {
    const request = readRequest({ name: undefined, timeout: undefined, folder: undefined });
    expect(request).toMatchObject({
      name: "İstek",
      timeout: 30,
      folder: "",
      cookieMode: "off",
      followRedirects: false,
      multipart: [],
      responseBindings: [],
    });
    expect(request).not.toHaveProperty("dynamicValues");
    expect(request).not.toHaveProperty("auth");
  });

  it.each<[string, Record<string, unknown>, Partial<SavedRequest>]>([
    ["an empty name", { name: "" }, { name: "" }],
    ["a name that is a number", { name: 5 }, { name: "5" }],
    ["a name that is null", { name: null }, { name: "" }],
    ["a body that is an object", { body: { a: 1 } }, { body: '{"a":1}' }],
    ["a body that is a number", { body: 12 }, { body: "12" }],
    ["a body that is null", { body: null }, { body: "" }],
    ["a folder that is a number", { folder: 2 }, { folder: "2" }],
    ["timeout 0", { timeout: 0 }, { timeout: 30 }],
    ["timeout as a word", { timeout: "soon" }, { timeout: 30 }],
    ["timeout as numeric text", { timeout: "12" }, { timeout: 12 }],
    ["timeout 2.5", { timeout: 2.5 }, { timeout: 2.5 }],
    ["a negative timeout", { timeout: -4 }, { timeout: -4 }],
    ["an infinite timeout", { timeout: Infinity }, { timeout: 30 }],
    ["an infinite timeout as text", { timeout: "1e999" }, { timeout: 30 }],
    ["timeout NaN", { timeout: NaN }, { timeout: 30 }],
    ["timeout null", { timeout: null }, { timeout: 30 }],
    [
      "authentication with a keychain reference",
      { auth: { type: "apikey", key: "X-Key", value: 99, location: "header", credentialRef: "k" } },
      { auth: { type: "apikey", key: "X-Key", value: "99", location: "header" } },
    ],
  ])("%s", (_, members, expected) => {
    expect(readRequest(members)).toMatchObject(expected);
  });

  it("drops authentication it does not know", () => {
    expect(readRequest({ auth: { type: "digest" } })).not.toHaveProperty("auth");
    expect(readRequest({ auth: "basic" })).not.toHaveProperty("auth");
    expect(readRequest({ auth: { type: "basic" } }).auth).not.toHaveProperty("credentialRef");
  });

  it.each<[string, unknown, unknown[]]>([
    ["not a list", { key: "a" }, []],
    [
      "parts of every kind",
      [
        { key: "photo", value: "", type: "file", path: "/tmp/p.png", filename: "p.png" },
        { key: "n", value: 3, enabled: false, type: "other" },
        { type: "file", enabled: "no" },
        { key: { a: 1 }, value: null },
      ],
      [
        { key: "photo", value: "", enabled: true, type: "file" },
        { key: "n", value: "3", enabled: false, type: "text" },
        { key: "", value: "", enabled: true, type: "file" },
        { key: '{"a":1}', value: "", enabled: true, type: "text" },
      ],
    ],
  ])("multipart %s", (_, multipart, expected) => {
    const parts = readRequest({ multipart }).multipart ?? [];
    expect(parts.map(({ id, ...part }) => (expect(id).toMatch(uuid), part))).toEqual(expected);
  });

  it("keeps response bindings with text pointer and variable, with new ids and a boolean enabled", () => {
    const bindings = readRequest({
      responseBindings: [
        { id: "b1", pointer: "/token", variable: "token", enabled: true, secret: false },
        { id: "b2", pointer: "/id", variable: "id" },
        { id: "b3", pointer: "", variable: "all", enabled: false },
        { id: "b4", pointer: "/x", variable: "x", enabled: "yes" },
        { id: "b5", pointer: 1, variable: "n", enabled: true },
        { id: "b6", pointer: "/v" },
        "text",
      ],
    }).responseBindings as Record<string, unknown>[];
    expect(bindings.map(({ id, ...binding }) => (expect(id).toMatch(uuid), binding))).toEqual([
      { pointer: "/token", variable: "token", enabled: true, secret: false },
      { pointer: "/id", variable: "id", enabled: true },
      { pointer: "", variable: "all", enabled: false },
      { pointer: "/x", variable: "x", enabled: true },
    ]);
    expect(readRequest({ responseBindings: { pointer: "/a" } }).responseBindings).toEqual([]);
  });

  it("reads the dynamic values of a request", () => {
    const request = readRequest({ dynamicValues: [dynamicValue({ enabled: false })] });
    expect(request.dynamicValues).toMatchObject([{ name: "sig", enabled: false }]);
    expect(request.dynamicValues?.[0].id).not.toBe("old-dv");
    expect(outcome(() => readRequest({ dynamicValues: "x" }))).toBe(
      "Geçersiz dinamik değer listesi (en fazla 50).",
    );
  });
});

describe("readDynamicValues", () => {
  const fifty = Array.from({ length: 50 }, (_, i) => dynamicValue({ name: `v${i}` }));
  it.each<[string, unknown, string]>([
    ["absent", undefined, "ok"],
    ["an empty list", [], "ok"],
    ["50 values", fifty, "ok"],
    [
      "51 values",
      [...fifty, dynamicValue({ name: "extra" })],
      "Geçersiz dinamik değer listesi (en fazla 50).",
    ],
    ["an object", {}, "Geçersiz dinamik değer listesi (en fazla 50)."],
    ["null", null, "Geçersiz dinamik değer listesi (en fazla 50)."],
    ["an entry that is text", ["sig"], "Geçersiz dinamik değer."],
    ["an entry that is a list", [[]], "Geçersiz dinamik değer."],
    ["an entry that is null", [null], "Geçersiz dinamik değer."],
    [
      "a name given twice",
      [dynamicValue(), dynamicValue({ method: "uuid" })],
      "Dinamik değer adları yinelenemez.",
    ],
    [
      "an invalid name",
      [dynamicValue({ name: "1st" })],
      "Ad bir harf veya _ ile başlamalı; yalnızca harf, rakam, _ ve - içerebilir (en fazla 64 karakter).",
    ],
    [
      "an unknown method",
      [dynamicValue({ method: "magic" })],
      "Desteklenmeyen dinamik değer yöntemi.",
    ],
    [
      "a key that is a number",
      [dynamicValue({ key: 5 })],
      "Dinamik değer girdisi en fazla 1 MB olabilir.",
    ],
  ])("%s", (_, stored, expected) => {
    expect(outcome(() => readDynamicValues(stored))).toBe(expected);
  });

  it("copies each entry with a new id, a boolean enabled and a text key", () => {
    const values = readDynamicValues([
      dynamicValue({ key: undefined, enabled: "no", prefix: "p-" }),
      dynamicValue({ name: "b", key: null, enabled: false }),
    ]);
    expect(values?.map(({ id, ...value }) => (expect(id).toMatch(uuid), value))).toEqual(
      [
        { ...dynamicValue({ prefix: "p-" }), id: undefined, enabled: true, key: "" },
        { ...dynamicValue({ name: "b" }), id: undefined, enabled: false, key: "" },
      ].map(({ id: _id, ...value }) => value),
    );
    expect(readDynamicValues(undefined)).toBeUndefined();
  });
});
