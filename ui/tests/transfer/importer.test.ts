import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { newRequest } from "../../src/core/workspace";
import {
  addImportedRequest,
  newImportContext,
  startingName,
  WarningList,
} from "../../src/transfer/importCollection";
import { convertHar } from "../../src/transfer/harImport";
import { createImporter, type DocumentConversions } from "../../src/transfer/importer";
import { convertApiDescription } from "../../src/transfer/openApiImport";
import { convertPostmanCollection } from "../../src/transfer/postmanImport";
import { outcome } from "../outcome";

beforeEach(() => setInterfaceLanguage("tr"));

const unsupported =
  "Desteklenmeyen dosya. Postman Collection v2/v2.1, OpenAPI 3, Swagger 2, HAR veya cURL kullanın.";
const notMapping = "Bir koleksiyon veya API tanımı seçin.";
const unreadable = "Dosya geçerli JSON veya YAML değil.";
const noRequest = "Dosyada aktarılabilir HTTP isteği bulunamadı.";
const overCap = "En fazla 5.000 istek içe aktarılabilir.";
const projectWarning = "Gizli değerler ve yükleme dosyaları bu cihazda yeniden girilmelidir.";
const pawMessage =
  "Özgün .paw proje biçimi henüz desteklenmiyor. Paw / RapidAPI for Mac içinde File → Export All Requests → Postman Collection seçin; oluşan JSON dosyasını buradan açın.";

// Each fake conversion adds the number of requests the document asks for under "count" (one by
// default) and a warning naming itself, so a test sees which conversion ran.
function fakeConversions(): DocumentConversions & { calls: string[] } {
  const calls: string[] = [];
  const conversion =
    (name: string): DocumentConversions["har"] =>
    (document, context) => {
      calls.push(name);
      context.warnings.add(`${name} warning`);
      context.warnings.add(`${name} warning`);
      const count = typeof document.count === "number" ? document.count : 1;
      for (let i = 0; i < count; i++) addImportedRequest(context.collection, newRequest(`r${i}`));
    };
  return {
    calls,
    postman: conversion("postman"),
    apiDescription: conversion("api"),
    har: conversion("har"),
  };
}

const json = (value: unknown) => JSON.stringify(value);
const project = (requests: unknown[] = []) =>
  json({
    format: "tolvane-collection",
    version: 1,
    collection: { name: "Shop", requests, variables: [] },
  });

describe("recognition", () => {
  it.each<[string, string, string | null, string]>([
    ["a cURL command", "curl https://example.com", null, "cURL"],
    ["a cURL command after blanks and lines", " \n\t curl\thttps://example.com", null, "cURL"],
    ["a project file", project(), null, "Tolvane projesi"],
    [
      "a project file of the former format name",
      json({ format: "zintu-collection", version: 1, collection: { requests: [], variables: [] } }),
      null,
      "Tolvane projesi",
    ],
    [
      "a Postman collection",
      json({ info: { name: "P" }, item: [] }),
      "postman",
      "Postman Collection",
    ],
    [
      "a Postman collection with empty info",
      json({ info: {}, item: [] }),
      "postman",
      "Postman Collection",
    ],
    ["a Postman collection in YAML", "info: x\nitem: []\n", "postman", "Postman Collection"],
    ["an OpenAPI description", json({ openapi: "3.0.3", paths: {} }), "api", "OpenAPI"],
    ["an OpenAPI description in YAML", "openapi: 3.1.0\npaths: {}\n", "api", "OpenAPI"],
    ["a Swagger description", json({ swagger: "2.0", paths: {} }), "api", "Swagger 2.0"],
    [
      "a Swagger description also naming openapi",
      json({ openapi: "3.0.0", swagger: "2.0" }),
      "api",
      "Swagger 2.0",
    ],
    [
      "an OpenAPI version beside another swagger",
      json({ openapi: 3, swagger: "1.2" }),
      "api",
      "Swagger 2.0",
    ],
    ["a HAR file", json({ log: { entries: [] } }), "har", "HAR"],
    [
      "Postman before HAR",
      json({ info: {}, item: [], log: { entries: [] } }),
      "postman",
      "Postman Collection",
    ],
    [
      "Postman before OpenAPI",
      json({ info: 1, item: [], openapi: "3" }),
      "postman",
      "Postman Collection",
    ],
    ["OpenAPI before HAR", json({ openapi: "3", log: { entries: [] } }), "api", "OpenAPI"],
    [
      "a project before everything",
      json({ ...JSON.parse(project()), info: {}, item: [] }),
      null,
      "Tolvane projesi",
    ],
  ])("%s", (_, text, conversion, format) => {
    const conversions = fakeConversions();
    const result = createImporter(conversions)(text);
    expect(result.format).toBe(format);
    expect(conversions.calls).toEqual(conversion === null ? [] : [conversion]);
  });

  it.each<[string, string, string]>([
    ["an empty text", "", notMapping],
    ["blanks only", "  \n ", notMapping],
    ["upper-case CURL", "CURL https://example.com", notMapping],
    ["curl without a blank after it", "curl", notMapping],
    ["curl joined to the next word", "curlhttps://example.com", notMapping],
    ["a JSON list", "[]", notMapping],
    ["a JSON scalar", "42", notMapping],
    ["a JSON null", "null", notMapping],
    ["a JSON object with a repeated key", '{"info": {}, "item": [], "info": {}}', unreadable],
    ["broken YAML", "info: [\n", unreadable],
    ["two YAML documents", "info: {}\n---\nitem: []\n", unreadable],
    ["an empty object", "{}", unsupported],
    ["a workspace backup", json({ format: "tolvane-workspace-backup", version: 1 }), unsupported],
    ["a project format in another case", json({ format: "Tolvane-Collection" }), unsupported],
    ["Postman info without items", json({ info: {} }), unsupported],
    ["Postman items that are no list", json({ info: {}, item: {} }), unsupported],
    ...[false, 0, "", null].map((info): [string, string, string] => [
      `Postman info ${json(info)}`,
      json({ info, item: [] }),
      unsupported,
    ]),
    ...[false, 0, "", null].map((openapi): [string, string, string] => [
      `openapi ${json(openapi)}`,
      json({ openapi }),
      unsupported,
    ]),
    ["swagger 2 as a number", json({ swagger: 2.0 }), unsupported],
    ["swagger 3.0", json({ swagger: "3.0" }), unsupported],
    ["a HAR log without entries", json({ log: {} }), unsupported],
    ["HAR entries that are no list", json({ log: { entries: {} } }), unsupported],
    ["a HAR log that is a list", json({ log: [] }), unsupported],
  ])("refuses %s", (_, text, message) => {
    expect(outcome(() => createImporter(fakeConversions())(text))).toBe(message);
  });
});

describe("nesting", () => {
  // A list nested `levels` deep, as JSON or YAML flow text.
  const nested = (levels: number) => "[".repeat(levels) + "]".repeat(levels);
  const deep = nested(5000);
  // 150 levels under an anchor, used inside another 150: 300 levels of 301 characters.
  const aliased = `a: &a ${nested(150)}\nb: ${"[".repeat(150)}*a${"]".repeat(150)}\n`;
  const realImporter = createImporter({
    postman: convertPostmanCollection,
    apiDescription: convertApiDescription,
    har: convertHar,
  });
  const body = (example: string) =>
    `{"openapi":"3.0.0","paths":{"/a":{"post":{"requestBody":{"content":{"application/json":{"example":${example}}}}}}}}`;

  it.each<[string, string, string]>([
    ["an OpenAPI example nested 5,000 levels", body(deep), unreadable],
    [
      "an OpenAPI schema example nested 5,000 levels",
      `{"openapi":"3.0.0","paths":{"/a":{"post":{"requestBody":{"content":{"application/json":{"schema":{"example":${deep}}}}}}}}}`,
      unreadable,
    ],
    [
      "an OpenAPI parameter example nested 5,000 levels",
      `{"openapi":"3.0.0","paths":{"/a":{"get":{"parameters":[{"in":"query","name":"q","example":${deep}}]}}}}`,
      unreadable,
    ],
    ["a Postman name nested 5,000 levels", `{"info":{"name":${deep}},"item":[]}`, unreadable],
    [
      "a Postman header nested 5,000 levels",
      `{"info":{},"item":[{"request":{"url":"https://h","header":[{"key":"a","value":${deep}}]}}]}`,
      unreadable,
    ],
    [
      "a HAR body nested 5,000 levels",
      `{"log":{"entries":[{"request":{"url":"https://h","method":"GET","postData":{"text":${deep}}}}]}}`,
      unreadable,
    ],
    [
      "a project request member nested 5,000 levels",
      json({
        format: "tolvane-collection",
        version: 1,
        collection: {
          variables: [],
          requests: [{ url: "", method: "GET", bodyType: "none", headers: [], query: [] }],
        },
      }).replace('"query":[]', `"query":[],"extra":${deep}`),
      unreadable,
    ],
    ["YAML nested 5,000 levels", `openapi: 3.0.0\nx: ${deep}\n`, unreadable],
    ["YAML nested 300 levels through an alias", `openapi: 3.0.0\n${aliased}`, unreadable],
    ["an example nested 249 levels, the document 256", body(nested(249)), "ok"],
  ])("%s", (_, text, expected) => {
    expect(outcome(() => realImporter(text, "deep.json"))).toBe(expected);
  });

  it.each<[number, string]>([
    [256, "ok"],
    [257, unreadable],
  ])("takes a document of %i levels: %s", (levels, expected) => {
    const text = json({ info: {}, item: [] }).replace("[]", `[${nested(levels - 2)}]`);
    expect(outcome(() => createImporter(fakeConversions())(text))).toBe(expected);
  });
});

describe("limits", () => {
  it.each<[string, string, string, string]>([
    [".paw before anything else", "curl https://example.com", "Shop.PAW", pawMessage],
    ["a .paw name ending", "{}", "a.paw", pawMessage],
    ["a paw-like name", "curl https://example.com", "a.pawn", "ok"],
    ["20,000,000 characters", "curl https://example.com" + " ".repeat(20_000_000 - 24), "", "ok"],
    [
      "one character more",
      "curl https://example.com" + " ".repeat(20_000_000 - 23),
      "",
      "İçe aktarma sınırı 20 MB. Koleksiyonu daha küçük dosyalara ayırın.",
    ],
    ["5,000 requests", json({ info: {}, item: [], count: 5000 }), "", "ok"],
    ["5,001 requests", json({ info: {}, item: [], count: 5001 }), "", overCap],
    ["no request from a conversion", json({ openapi: "3.0.0", count: 0 }), "", noRequest],
  ])("%s", (_, text, fileName, expected) => {
    expect(outcome(() => createImporter(fakeConversions())(text, fileName))).toBe(expected);
  });

  it("stops a conversion at the request over the cap", () => {
    const context = newImportContext("");
    for (let i = 0; i < 5000; i++) addImportedRequest(context.collection, newRequest());
    expect(outcome(() => addImportedRequest(context.collection, newRequest()))).toBe(overCap);
    expect(context.collection.requests).toHaveLength(5000);
  });
});

describe("results", () => {
  it("gives a new import collection with the file's name and warnings without repeats", () => {
    const importer = createImporter(fakeConversions());
    const first = importer(json({ info: {}, item: [], count: 2 }), "api.postman_collection.json");
    const second = importer(json({ info: {}, item: [], count: 2 }), "api.postman_collection.json");
    expect(Object.keys(first.collection)).toEqual(["id", "name", "requests", "variables"]);
    expect(first.collection).toMatchObject({ name: "api.postman_collection", variables: [] });
    expect(first.collection.requests.map((request) => request.name)).toEqual(["r0", "r1"]);
    expect(first.warnings).toEqual(["postman warning"]);
    expect(second.collection.id).not.toBe(first.collection.id);
  });

  it("returns a project with its single warning even without requests", () => {
    const result = createImporter(fakeConversions())(project(), "shop.tolvane.json");
    expect(result).toMatchObject({
      format: "Tolvane projesi",
      warnings: [projectWarning],
      collection: { name: "Shop", requests: [] },
    });
  });

  it("imports a project written in YAML", () => {
    const text =
      "format: tolvane-collection\nversion: 1\ncollection:\n  requests: []\n  variables: []\n";
    expect(createImporter(fakeConversions())(text).collection.name).toBe("Tolvane koleksiyonu");
  });

  it("refuses a project file with a text version", () => {
    const text = json({
      format: "tolvane-collection",
      version: "1",
      collection: { requests: [], variables: [] },
    });
    expect(outcome(() => createImporter(fakeConversions())(text))).toBe(
      "Tolvane proje dosyası bozuk veya sürümü desteklenmiyor.",
    );
  });

  it("converts a cURL command with its label and warnings", () => {
    const result = createImporter(fakeConversions())(
      "curl -F f=@a.png https://example.com",
      "cmd.sh",
    );
    expect(result.format).toBe("cURL");
    expect(result.collection.name).toBe("cmd");
    expect(result.collection.requests).toHaveLength(1);
    expect(result.warnings).toEqual([
      "Dosya referansları otomatik okunmaz; multipart dosyasını bu cihazdan yeniden seçin.",
    ]);
  });

  it("translates warnings as they are added", () => {
    setInterfaceLanguage("en");
    const warnings = new WarningList();
    warnings.add(
      "Dosya referansları otomatik okunmaz; multipart dosyasını bu cihazdan yeniden seçin.",
    );
    warnings.add(
      "File references are not read automatically; reselect multipart files on this device.",
    );
    expect(warnings.list()).toEqual([
      "File references are not read automatically; reselect multipart files on this device.",
    ]);
  });
});

describe("startingName", () => {
  it.each([
    ["api.postman_collection.json", "api.postman_collection"],
    ["openapi.yaml", "openapi"],
    ["README", "README"],
    ["archive.tar.gz", "archive.tar"],
    ["name.", "name."],
    [".json", "İçe aktarılan"],
    ["", "İçe aktarılan"],
  ])("%s", (fileName, expected) => {
    expect(startingName(fileName)).toBe(expected);
  });

  it("names a nameless import in the interface language", () => {
    setInterfaceLanguage("en");
    expect(startingName("")).toBe("Imported");
  });
});
