// The project file's shape and the masking of each kind of member.
import { describe, expect, it } from "vitest";
import type { Collection, KeyValueRow, SavedRequest } from "../../../src/core/workspace";
import { redactionMarker as M } from "../../../src/request/assembly";
import { exportCollection } from "../../../src/transfer/export/collectionExport";
import { collection, savedRequest } from "../../support/workspaceRecords";

const uuid = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

const row = (key: string, value: string, extra: Partial<KeyValueRow> = {}): KeyValueRow => ({
  id: `id-${key}`,
  key,
  value,
  enabled: true,
  ...extra,
});

const withRequest = (request: Partial<SavedRequest>, extra: Partial<Collection> = {}) =>
  collection("c", "Shop", { requests: [{ ...savedRequest("r", "List"), ...request }], ...extra });

const exported = (source: Collection): Collection =>
  JSON.parse(exportCollection(source)).collection;
const exportedRequest = (request: Partial<SavedRequest>) =>
  exported(withRequest(request)).requests[0];

describe("the project file", () => {
  const source = withRequest(
    { headers: [row("Accept", "text/plain")] },
    {
      activeEnvironmentId: "env-1",
      environments: [{ id: "env-1", name: "Prod", variables: [row("host", "h")] }],
    },
  );

  it("is the format, version and masked collection written with two-space indentation", () => {
    const text = exportCollection(source);
    const document = JSON.parse(text);
    expect(Object.keys(document)).toEqual(["format", "version", "collection"]);
    expect(document.format).toBe("zintu-collection");
    expect(document.version).toBe(1);
    expect(text).toBe(JSON.stringify(document, null, 2));
  });

  it("gives the collection, requests and rows new ids and keeps environment ids", () => {
    const first = exported(source);
    const second = exported(source);
    for (const result of [first, second]) {
      expect(result.id).toMatch(uuid);
      expect(result.requests[0].id).toMatch(uuid);
      expect(result.requests[0].headers[0].id).toMatch(uuid);
      expect(result.environments?.[0].id).toBe("env-1");
      expect(result.activeEnvironmentId).toBe("env-1");
    }
    expect(second.id).not.toBe(first.id);
    expect(second.requests[0].id).not.toBe(first.requests[0].id);
  });

  it("keeps the workspace's member order and leaves absent lists absent", () => {
    const result = exported(source);
    expect(Object.keys(result)).toEqual(Object.keys(source));
    expect(Object.keys(result.requests[0])).toEqual(Object.keys(source.requests[0]));
    expect(result.folders).toBeUndefined();
    expect(result.auth).toBeUndefined();
  });

  it("changes nothing in the workspace's collection", () => {
    const original = withRequest({ auth: { type: "bearer", token: "t-1234" } });
    const copy = structuredClone(original);
    exportCollection(original);
    expect(original).toEqual(copy);
  });
});

describe("rows", () => {
  const cases: [string, KeyValueRow, string][] = [
    ["a secret name", row("api_key", "abc"), M],
    ["a secret name with a template value", row("token", "{{other}}"), "{{other}}"],
    ["a secret name with an empty value", row("token", ""), M],
    ["a keychain row", row("host", "", { secretRef: "zintu.var.1" }), M],
    ["an ordinary row", row("host", "example.com"), "example.com"],
  ];

  it.each(cases)("%s", (_, variable, expected) => {
    const result = exported(collection("c", "Shop", { variables: [variable] }));
    expect(result.variables[0]).toEqual({
      id: expect.stringMatching(uuid),
      key: variable.key,
      value: expected,
      enabled: true,
    });
  });
});

describe("authentication", () => {
  const cases: [string, SavedRequest["auth"], SavedRequest["auth"]][] = [
    ["bearer", { type: "bearer", token: "t" }, { type: "bearer", token: M }],
    [
      "basic",
      { type: "basic", username: "u", password: "p" },
      { type: "basic", username: "u", password: M },
    ],
    [
      "a template token",
      { type: "bearer", token: "{{tok}}" },
      { type: "bearer", token: "{{tok}}" },
    ],
    [
      "an empty password",
      { type: "basic", username: "u", password: "" },
      { type: "basic", username: "u" },
    ],
    ["keychain-backed", { type: "bearer", credentialRef: "zintu.auth.1" }, { type: "bearer" }],
    [
      "an API key",
      { type: "apikey", key: "X-Key", value: "v", location: "query" },
      { type: "apikey", key: "X-Key", value: M, location: "query" },
    ],
  ];

  it.each(cases)("%s", (_, auth, expected) => {
    expect(exportedRequest({ auth }).auth).toEqual(expected);
  });

  it("adds collection and folder authentication values to the secrets masked everywhere", () => {
    const result = exported(
      withRequest(
        { url: "https://h.example.com/coll-password/folder-token", folder: "A" },
        {
          auth: { type: "basic", username: "u", password: "coll-password" },
          folders: [{ path: "A", variables: [], auth: { type: "bearer", token: "folder-token" } }],
        },
      ),
    );
    expect(result.requests[0].url).toBe(`https://h.example.com/${M}/${M}`);
    expect(result.folders?.[0].auth).toEqual({ type: "bearer", token: M });
  });
});

describe("URLs and names", () => {
  const cases: [string, string, string][] = [
    [
      "a secret query pair",
      "https://h.example.com/x?access_token=xyz&page=2",
      `https://h.example.com/x?access_token=${encodeURIComponent(M)}&page=2`,
    ],
    [
      "a URL with a reference is not normalised",
      "{{host}}/a b?page=2&token=x y",
      `{{host}}/a b?page=2&token=${encodeURIComponent(M)}`,
    ],
    ["a template value stays", "{{host}}/x?token={{tok}}", "{{host}}/x?token={{tok}}"],
    ["a parsed URL is normalised", "HTTPS://H.example.com/a b", "https://h.example.com/a%20b"],
    [
      "a user-info password",
      "https://me:pw12@h.example.com/",
      `https://me:${encodeURIComponent(M)}@h.example.com/`,
    ],
    [
      "a user-info password holding @",
      "https://me:p@ss@h.example.com/",
      `https://me:${encodeURIComponent(M)}@h.example.com/`,
    ],
    ["a user name alone stays", "https://me@h.example.com/", "https://me@h.example.com/"],
    [
      "a percent-encoded secret name",
      "https://h.example.com/?api%5Fkey=v",
      `https://h.example.com/?api_key=${encodeURIComponent(M)}`,
    ],
  ];

  it.each(cases)("%s", (_, url, expected) => {
    expect(exportedRequest({ url }).url).toBe(expected);
  });

  it("masks a name as a URL and leaves an ordinary name as it is", () => {
    expect(exportedRequest({ name: "https://h.example.com/?token=t-99" }).name).toBe(
      `https://h.example.com/?token=${encodeURIComponent(M)}`,
    );
    expect(exportedRequest({ name: "Sign in & token refresh" }).name).toBe(
      "Sign in & token refresh",
    );
    expect(exportedRequest({ name: "https://H.example.com" }).name).toBe("https://H.example.com");
  });
});

describe("bodies", () => {
  it("writes a one-line JSON body with two-space indentation and marks secret members", () => {
    const result = exportedRequest({ bodyType: "json", body: '{"password":"p","n":1}' });
    expect(result.body).toBe(`{\n  "password": "${M}",\n  "n": 1\n}`);
  });

  it("reads any body type as JSON first", () => {
    expect(exportedRequest({ bodyType: "text", body: '{"token":"t"}' }).body).toBe(
      `{\n  "token": "${M}"\n}`,
    );
  });

  it("writes a body that starts like JSON but is not JSON as the marker alone", () => {
    expect(exportedRequest({ bodyType: "text", body: '  {"a": oops' }).body).toBe(M);
  });

  it("writes a JSON body of more than 100,000 nodes as the marker alone", () => {
    const body = JSON.stringify(Array.from({ length: 100_001 }, () => 1));
    expect(exportedRequest({ bodyType: "json", body }).body).toBe(M);
  });

  it("gives form pairs with secret names the marker, decoding their names", () => {
    const body = "user=bob&pass%77ord=x&client+secret=y&token={{t}}&flag";
    expect(exportedRequest({ bodyType: "form", body }).body).toBe(
      `user=bob&pass%77ord=${encodeURIComponent(M)}&client+secret=${encodeURIComponent(M)}` +
        "&token={{t}}&flag",
    );
  });

  it("leaves a text body that is not form data as text", () => {
    const body = "password=abc is the line";
    expect(exportedRequest({ bodyType: "text", body }).body).toBe(body);
  });
});

describe("multipart and dynamic values", () => {
  it("marks a secret-named part whatever it holds and empties file parts", () => {
    const result = exportedRequest({
      bodyType: "multipart",
      multipart: [
        { ...row("password", "{{pw}}"), type: "text" },
        { ...row("doc", "x"), type: "file", path: "/tmp/a", filename: "a" },
        { ...row("note", "hello"), type: "text" },
      ],
    });
    expect(result.multipart?.map(({ key, value, type }) => [key, value, type])).toEqual([
      ["password", M, "text"],
      ["doc", "", "file"],
      ["note", "hello", "text"],
    ]);
    expect(result.multipart?.[1]).not.toHaveProperty("path");
    expect(result.multipart?.[1]).not.toHaveProperty("filename");
  });

  it("marks a dynamic value's key unless it is a template", () => {
    const dynamic = {
      id: "d",
      name: "sig",
      enabled: true,
      method: "hmac" as const,
      algorithm: "sha256" as const,
      encoding: "hex" as const,
      template: "x",
    };
    const result = exportedRequest({
      dynamicValues: [
        { ...dynamic, key: "k-secret" },
        { ...dynamic, name: "b", key: "{{k}}" },
        { ...dynamic, name: "c", key: "" },
      ],
    });
    expect(result.dynamicValues?.map((value) => value.key)).toEqual([M, "{{k}}", ""]);
  });
});
