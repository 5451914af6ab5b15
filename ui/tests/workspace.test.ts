import { afterEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../src/core/i18n";
import {
  effectiveAuth,
  effectiveVariables,
  firstRequestUrl,
  firstRunWorkspace,
  folderChain,
  newId,
  newRequest,
  newRow,
  type Auth,
  type Collection,
  type KeyValueRow,
} from "../src/core/workspace";

afterEach(() => setInterfaceLanguage("tr"));

const row = (key: string, value: string, enabled = true): KeyValueRow => ({
  id: `${key}=${value}`,
  key,
  value,
  enabled,
});

const collection = (extra: Partial<Collection> = {}): Collection => ({
  id: "c",
  name: "C",
  requests: [],
  variables: [],
  ...extra,
});

const pairs = (rows: KeyValueRow[]) => rows.map((r) => [r.key, r.value]);

describe("folderChain", () => {
  it.each([
    ["", []],
    ["A", ["A"]],
    ["A / B / C", ["A", "A / B", "A / B / C"]],
    [" / A /  / B / ", ["A", "A / B"]],
    ["AB", ["AB"]],
    ["A/B", ["A/B"]],
  ])("%j gives %j", (path, expected) => {
    expect(folderChain(path)).toEqual(expected);
  });
});

describe("effectiveVariables", () => {
  it("lets a later enabled row win at the position where its key first appeared", () => {
    const workspace = { variables: [row("host", "1"), row("port", "80")] };
    const c = collection({
      variables: [row("host", "2")],
      activeEnvironmentId: "e",
      environments: [{ id: "e", name: "E", variables: [row("host", "3", false)] }],
    });
    expect(pairs(effectiveVariables(workspace, c, { folder: "" }))).toEqual([
      ["host", "2"],
      ["port", "80"],
    ]);
  });

  it("applies global, collection, folders outermost first, then the active environment", () => {
    const c = collection({
      variables: [row("level", "collection"), row("dup", "first"), row("dup", "second")],
      folders: [
        { path: "A / B", variables: [row("level", "A / B")] },
        { path: "A", variables: [row("level", "A"), row("a", "only A")] },
      ],
      activeEnvironmentId: "prod",
      environments: [
        { id: "dev", name: "dev", variables: [row("env", "dev")] },
        { id: "prod", name: "prod", variables: [row("env", "prod")] },
      ],
    });
    expect(
      pairs(effectiveVariables({ variables: [row("level", "global")] }, c, { folder: "A / B" })),
    ).toEqual([
      ["level", "A / B"],
      ["dup", "second"],
      ["a", "only A"],
      ["env", "prod"],
    ]);
  });

  it.each([
    ["a folder with a record only for its parent gets the parent's", "A / B", [["x", "A"]]],
    ["a folder whose name merely begins like another's gets nothing from it", "AB", []],
    ["the root gets no folder's", "", []],
  ])("%s", (_, folder, expected) => {
    const c = collection({ folders: [{ path: "A", variables: [row("x", "A")] }] });
    expect(pairs(effectiveVariables({}, c, { folder }))).toEqual(expected);
  });

  it("adds nothing for an active environment id that names no environment", () => {
    const c = collection({
      activeEnvironmentId: "gone",
      environments: [{ id: "e", name: "E", variables: [row("x", "1")] }],
    });
    expect(effectiveVariables({}, c, { folder: "" })).toEqual([]);
  });

  it("treats prototype names, digit strings and the empty key as ordinary keys in insertion order", () => {
    const c = collection({
      variables: [
        row("__proto__", "p"),
        row("constructor", "c"),
        row("b", "b"),
        row("1", "one"),
        row("", "empty"),
        row("toString", "t"),
        row("__proto__", "p2"),
      ],
    });
    expect(pairs(effectiveVariables({}, c, { folder: "" }))).toEqual([
      ["__proto__", "p2"],
      ["constructor", "c"],
      ["b", "b"],
      ["1", "one"],
      ["", "empty"],
      ["toString", "t"],
    ]);
  });

  it("returns the rows whole, secret references included", () => {
    const secret = { ...row("token", ""), secretRef: "zintu.var.1" };
    expect(effectiveVariables({}, collection({ variables: [secret] }), { folder: "" })).toEqual([
      secret,
    ]);
  });
});

describe("effectiveAuth", () => {
  const bearer: Auth = { type: "bearer", token: "t" };
  const basic: Auth = { type: "basic", username: "u", password: "p" };
  const inherit: Auth = { type: "inherit" };

  it.each<[string, Partial<Collection>, string, Auth | undefined, Auth]>([
    [
      "collection through inheriting folder and request",
      { auth: bearer, folders: [{ path: "A", variables: [], auth: inherit }] },
      "A",
      inherit,
      bearer,
    ],
    ["request none over collection", { auth: bearer }, "", { type: "none" }, { type: "none" }],
    ["nothing set anywhere", {}, "A / B", undefined, { type: "none" }],
    ["every level inherits", { auth: inherit }, "", inherit, { type: "none" }],
    [
      "inner folder over outer folder",
      {
        auth: bearer,
        folders: [
          { path: "A / B", variables: [], auth: basic },
          { path: "A", variables: [], auth: { type: "none" } },
        ],
      },
      "A / B",
      inherit,
      basic,
    ],
    [
      "no folder record for a look-alike path",
      { auth: bearer, folders: [{ path: "A", variables: [], auth: basic }] },
      "AB",
      undefined,
      bearer,
    ],
  ])("%s", (_, extra, folder, auth, expected) => {
    expect(effectiveAuth(collection(extra), { folder, auth })).toEqual(expected);
  });

  it("returns the winning record itself", () => {
    expect(effectiveAuth(collection({ auth: bearer }), { folder: "" })).toBe(bearer);
  });
});

describe("factories", () => {
  it("makes lower-case version 4 UUIDs", () => {
    const ids = new Set(Array.from({ length: 20 }, newId));
    expect(ids.size).toBe(20);
    for (const id of ids)
      expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  });

  it("makes rows with defaults", () => {
    expect(newRow()).toEqual({ id: expect.any(String), key: "", value: "", enabled: true });
    expect(newRow("k", "v", false)).toMatchObject({ key: "k", value: "v", enabled: false });
  });

  it("makes a request with exactly its keys, named in the language of the moment", () => {
    setInterfaceLanguage("en");
    const request = newRequest();
    expect(request).toEqual({
      id: expect.any(String),
      name: "New request",
      method: "GET",
      url: "",
      headers: [],
      query: [],
      body: "",
      bodyType: "none",
      folder: "",
      timeout: 30,
      auth: { type: "inherit" },
      cookieMode: "off",
      followRedirects: false,
    });
    setInterfaceLanguage("tr");
    expect(newRequest().name).toBe("Yeni istek");
    expect(newRequest("Adım").name).toBe("Adım");
  });

  it.each([
    ["tr", "Çalışma alanım", "İlk isteğim"],
    ["en", "My workspace", "My first request"],
  ] as const)("creates the first-run workspace in %s", (language, collectionName, requestName) => {
    setInterfaceLanguage(language);
    const workspace = firstRunWorkspace();
    expect(Object.keys(workspace).sort()).toEqual(["activeId", "collections", "version"]);
    expect(workspace.version).toBe(1);
    const [only, ...others] = workspace.collections;
    expect(others).toEqual([]);
    expect(only).toEqual({
      id: expect.any(String),
      name: collectionName,
      requests: [expect.any(Object)],
      variables: [],
    });
    const [request] = only!.requests;
    expect(request).toMatchObject({ name: requestName, url: firstRequestUrl, method: "GET" });
    expect(workspace.activeId).toBe(request!.id);
    expect(new URL(firstRequestUrl)).toMatchObject({ protocol: "https:", pathname: "/get" });
  });
});
