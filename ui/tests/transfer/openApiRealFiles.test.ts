// API descriptions written by other tools, converted as a user would import them. What each
// result should hold is read from the file itself here: its operations, their first tags, and the
// facts that call for a warning.
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { gunzipSync } from "node:zlib";
import { beforeAll, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { ImportResult } from "../../src/transfer/importCollection";
import { nativeWorkspaceCheck } from "../support/nativeWorkspaceCheck";
import {
  closingWarning,
  cycleWarning,
  formDataWarning,
  importDescription,
  relativeOwnServerWarning,
  securityWarning,
  serverWarning,
  workspaceWith,
} from "./openApiSupport";

beforeAll(() => setInterfaceLanguage("tr"));

const modules = resolve(__dirname, "../../node_modules");
const examples = join(modules, "@readme/oas-examples");
const kubernetes = join(modules, "kubernetes-client/lib/specs");

interface Source {
  name: string;
  path: string;
  twin?: string;
}

function descriptions(folder: string): Source[] {
  const json = join(examples, folder, "json");
  const yaml = join(examples, folder, "yaml");
  return readdirSync(json, { recursive: true, encoding: "utf8" })
    .filter((file) => file.endsWith(".json"))
    .map((file) => {
      const twin = join(yaml, file.replace(/\.json$/, ".yaml"));
      return {
        name: `${folder}/${file}`,
        path: join(json, file),
        twin: existsSync(twin) ? twin : undefined,
      };
    });
}

const sources: Source[] = [
  ...["2.0", "3.0", "3.1"].flatMap(descriptions),
  ...readdirSync(kubernetes).map((file) => ({ name: file, path: join(kubernetes, file) })),
];

// Operations whose method the YAML twin writes differently from the JSON file, by address.
const twinMethodDifferences: Record<string, string[]> = {
  "3.1/parameters-style.json": [
    "{{base_url}}/anything/form-data/spaceDelimited",
    "{{base_url}}/anything/form-data/deepObject",
  ],
};

const read = (path: string) =>
  path.endsWith(".gz")
    ? gunzipSync(readFileSync(path)).toString("utf8")
    : readFileSync(path, "utf8");

// The parsed file read loosely: any member may be missing.
type Json = Record<string, any>;

// What a local reference points at in the parsed file.
const pointed = (document: Json, reference: string): Json | undefined =>
  reference
    .slice(2)
    .split("/")
    .reduce<Json | undefined>(
      (at, name) => at?.[name.replaceAll("~1", "/").replaceAll("~0", "~")],
      document,
    );

// A local reference followed through the parsed file, a few steps at most.
function local(document: Json, value: Json | undefined): Json {
  for (let step = 0; step < 8 && typeof value?.$ref === "string"; step++) {
    value = pointed(document, value.$ref);
  }
  return value ?? {};
}

// Whether a chain of references somewhere in the file comes back to itself before reaching a
// value that is no reference.
function hasReferenceLoop(document: Json): boolean {
  const target = (reference: string) =>
    reference.startsWith("#/") ? pointed(document, reference) : undefined;
  const values: unknown[] = [document];
  while (values.length > 0) {
    const value = values.pop();
    if (value === null || typeof value !== "object") continue;
    for (const member of Object.values(value)) values.push(member);
    const chain = new Set<unknown>();
    for (let at = value as Json | undefined; typeof at?.$ref === "string"; at = target(at.$ref)) {
      if (chain.has(at.$ref)) return true;
      chain.add(at.$ref);
    }
  }
  return false;
}

const methods = ["get", "post", "put", "patch", "delete", "head", "options", "trace"];
const complete = (address: unknown) => /^https?:\/\//.test(String(address ?? ""));

interface Expected {
  requests: number;
  folders: number;
  warnings: string[];
}

function expected(document: Json): Expected {
  const folders = new Set<string>();
  const warnings = new Set([closingWarning]);
  let requests = 0;
  const server = document.servers?.[0];
  const base = server?.url
    ? String(server.url).replace(/\{(\w+)\}/g, (_, name) => server.variables?.[name]?.default)
    : document.host && `https://${document.host}`;
  if (!complete(base)) warnings.add(serverWarning);
  if (hasReferenceLoop(document)) warnings.add(cycleWarning);
  for (const pathItem of Object.values(document.paths ?? {})) {
    const item = local(document, pathItem as Json);
    for (const operation of methods.map((method) => item[method]).filter(Boolean)) {
      requests++;
      folders.add(operation.tags?.[0] || "Endpoints");
      if ((operation.security ?? document.security)?.length > 0) warnings.add(securityWarning);
      const parameters = [...(item.parameters ?? []), ...(operation.parameters ?? [])];
      if (parameters.some((p: Json) => local(document, p).in === "formData")) {
        warnings.add(formDataWarning);
      }
      const types = Object.keys(local(document, operation.requestBody).content ?? {});
      const type = types.find((t) => t.includes("json")) ?? types[0];
      if (type !== undefined && !type.includes("json")) {
        warnings.add(`${type} gövdesi otomatik oluşturulmadı.`);
      }
      const servers = operation.servers?.length ? operation.servers : item.servers;
      if (servers?.[0]?.url && !complete(servers[0].url)) warnings.add(relativeOwnServerWarning);
    }
  }
  return { requests, folders: folders.size, warnings: [...warnings].sort() };
}

function outcome(text: string, fileName: string): ImportResult | string {
  try {
    return importDescription(text, fileName);
  } catch (error) {
    return (error as Error).message;
  }
}

const results = new Map<string, ImportResult | string>();

describe.each(sources)("$name", (source) => {
  it("holds what the file holds", () => {
    const text = read(source.path);
    const result = outcome(text, source.name);
    results.set(source.name, result);
    const want = expected(JSON.parse(text));
    if (want.requests === 0) {
      expect(result).toBe("Dosyada aktarılabilir HTTP isteği bulunamadı.");
      return;
    }
    if (typeof result === "string") throw new Error(result);
    expect({
      requests: result.collection.requests.length,
      folders: new Set(result.collection.requests.map((request) => request.folder)).size,
      warnings: [...result.warnings].sort(),
    }).toEqual(want);
  });

  it.runIf(source.twin !== undefined)("gives the same collection from its YAML twin", () => {
    const withoutIds = (result: ImportResult | string) =>
      JSON.stringify(result, (key, value: unknown) => (key === "id" ? undefined : value));
    const fromJson = results.get(source.name) ?? outcome(read(source.path), source.name);
    const fromYaml = outcome(read(source.twin!), source.name);
    const differing = twinMethodDifferences[source.name] ?? [];
    if (typeof fromJson !== "string" && typeof fromYaml !== "string") {
      fromYaml.collection.requests.forEach((request, index) => {
        if (!differing.includes(request.url)) return;
        const method = fromJson.collection.requests[index].method;
        expect(request.method).not.toBe(method);
        request.method = method;
      });
    }
    expect(withoutIds(fromYaml)).toBe(withoutIds(fromJson));
  });
});

describe("recursive schemas of a real description", () => {
  it("are built again at every level down to depth 5, without the cycle warning", () => {
    const name = "3.0/circular-request-bodies.json";
    const result = importDescription(
      read(join(examples, "3.0/json/circular-request-bodies.json")),
      name,
    );
    const bodyOf = (path: string) =>
      JSON.parse(result.collection.requests.find((r) => r.url === `{{base_url}}${path}`)!.body);
    // Person → Company → Person …: members of a level below 5 are null.
    const person = (depth: number): unknown =>
      depth > 5 ? null : { name: depth > 4 ? null : "", employer: company(depth + 1) };
    const company = (depth: number): unknown =>
      depth > 5 ? null : { name: depth > 4 ? null : "", ceo: person(depth + 1) };
    expect(bodyOf("/indirect")).toEqual(person(0));
    expect(JSON.stringify(bodyOf("/direct"))).toMatch(/"parent":\{"id":"","name":"","parent":\{/);
    expect(result.warnings).not.toContain(cycleWarning);
  });
});

describe("the imported collections", () => {
  it("pass the workspace check of the native side", () => {
    const imported = sources
      .map((source) => results.get(source.name) ?? outcome(read(source.path), source.name))
      .filter((result): result is ImportResult => typeof result !== "string");
    expect(imported.length).toBeGreaterThan(0);
    const checked = nativeWorkspaceCheck(imported.map((result) => workspaceWith([result])));
    expect(checked).toEqual(imported.map(() => "ok"));
  });
});
