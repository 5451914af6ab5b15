// Both exports read as an attacker would: every secret of a workspace that holds one in every
// place a secret can live is searched for in the written text, plain and in every encoding; then
// the collection export is imported back and compared with what it was made from.
import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import type { SavedRequest } from "../../../src/core/workspace";
import { redactionMarker } from "../../../src/request/assembly";
import { exportFlowForCli } from "../../../src/transfer/export/cliExport";
import { exportCollection } from "../../../src/transfer/export/collectionExport";
import { createImporter } from "../../../src/transfer/importer";
import { nativeWorkspaceCheck } from "../../support/nativeWorkspaceCheck";
import {
  everyRequestFlow,
  leaks,
  readKeychain,
  secretCollection,
  secrets,
  secretWorkspace,
} from "./secretWorkspace";

beforeEach(() => setInterfaceLanguage("en"));

const notExpected = () => {
  throw new Error("not a project file");
};
const importText = createImporter({
  postman: notExpected,
  apiDescription: notExpected,
  har: notExpected,
});

const encodedMarker = encodeURIComponent(redactionMarker);

describe("secret scan", () => {
  it("finds no secret in the collection export", () => {
    expect(leaks(exportCollection(secretCollection()), secrets)).toEqual([]);
  });

  it("finds no secret, keychain values included, in the command-line export", async () => {
    const workspace = secretWorkspace();
    const text = await exportFlowForCli(workspace, everyRequestFlow(workspace), readKeychain);
    expect(leaks(text, secrets)).toEqual([]);
    // The keychain-held user name is masked in its own field and nowhere else.
    expect(text).not.toContain('"kc-admin"');
    expect(text).toContain("https://vault.example.com/kc-admin/items");
  });

  it("keeps what is not secret in both exports", async () => {
    const workspace = secretWorkspace();
    const texts = [
      exportCollection(secretCollection()),
      await exportFlowForCli(workspace, everyRequestFlow(workspace), readKeychain),
    ];
    for (const text of texts) {
      for (const kept of ["svc-user", "application/json", "{{user_token}}", "8080"]) {
        expect(text).toContain(kept);
      }
      expect(text).not.toContain("secret-file.pem");
      expect(text).not.toContain("private.bin");
      expect(text).not.toContain("zintu.var.");
      expect(text).not.toContain("zintu.auth.");
    }
  });
});

// The request as the file should give it back: `changes` are the members that masking changes.
function expectRequest(imported: SavedRequest, original: SavedRequest, changes: object): void {
  const expected: Record<string, unknown> = { ...original, ...changes };
  for (const member of ["id", "filePath", "fileName"]) delete expected[member];
  const actual: Record<string, unknown> = { ...imported };
  delete actual.id;
  const rowIds = (rows: unknown) =>
    Array.isArray(rows) ? rows.map((r) => ({ ...r, id: "" })) : rows;
  for (const list of ["headers", "query", "multipart", "dynamicValues", "responseBindings"]) {
    actual[list] = rowIds(actual[list]);
    expected[list] = rowIds(expected[list] ?? (list === "multipart" ? [] : undefined));
  }
  if (expected.responseBindings === undefined) expected.responseBindings = [];
  expect(actual).toEqual(expected);
}

const marked = (key: string, value = redactionMarker, enabled = true) => ({
  id: "",
  key,
  value,
  enabled,
});

describe("collection export read back", () => {
  const original = secretCollection();
  const result = importText(exportCollection(original), "Shop.tolvane.json");
  const byName = (name: string) => result.collection.requests.find((r) => r.name === name)!;
  const source = (id: string) => original.requests.find((r) => r.id === id)!;

  it("is read as a project file with every request", () => {
    expect(result.format).toBe("Tolvane projesi");
    expect(result.collection.requests.map((r) => r.name)).toHaveLength(original.requests.length);
    expect(result.collection.name).toBe("Shop");
  });

  it("gives the collection's rows and settings back with markers for secrets", () => {
    const { collection } = result;
    expect(collection.variables.map(({ key, value }) => [key, value])).toEqual([
      ["api_key", redactionMarker],
      ["base", "https://api.example.com"],
      ["held", redactionMarker],
    ]);
    expect(collection.auth).toEqual({
      type: "basic",
      username: "alice",
      password: redactionMarker,
    });
    expect(collection.activeEnvironmentId).toBe("env-1");
    expect(collection.environments?.[0].variables[0].value).toBe(redactionMarker);
    expect(collection.folders?.[0]).toMatchObject({
      path: "Admin",
      variables: [{ key: "client_secret", value: redactionMarker }],
      auth: { type: "apikey", key: "X-Api-Key", value: redactionMarker, location: "header" },
    });
  });

  it("gives headers, query, URL and bearer auth back masked", () => {
    const request = byName("bearer-and-headers");
    expectRequest(request, source("bearer-and-headers"), {
      auth: { type: "bearer", token: redactionMarker },
      url:
        `https://user:${encodedMarker}@api.example.com/v1/items` +
        `?access_token=${encodedMarker}&page=2&note=${redactionMarker}`,
      headers: [
        marked("Authorization"),
        marked("Cookie"),
        marked("X-Api-Key"),
        marked("X-Vault"),
        marked("X-Debug", `seen ${redactionMarker} and ${redactionMarker}`),
        marked("Accept", "application/json"),
      ],
      query: [marked("access_token"), marked("vault_param"), marked("page", "2")],
    });
  });

  it("gives a JSON body back pretty-printed with its secret members marked", () => {
    const request = byName("basic-and-json");
    expectRequest(request, source("basic-and-json"), {
      auth: { type: "basic", username: "svc-user", password: redactionMarker },
      url: `{{base}}/login?api_key=${encodedMarker}&q=1`,
      body: JSON.stringify(
        {
          user: "bob",
          password: redactionMarker,
          nested: { client_secret: redactionMarker, list: [redactionMarker, 8080] },
          note: `quoted ${redactionMarker}`,
          reference: "{{user_token}}",
        },
        null,
        2,
      ),
    });
  });

  it("gives a form body and a fragment token back masked", () => {
    expectRequest(byName("apikey-and-form"), source("apikey-and-form"), {
      auth: { type: "apikey", key: "api_key", value: redactionMarker, location: "query" },
      url: `https://app.example.com/cb#access_token=${encodedMarker}&state=1`,
      body: `username=bob&password=${encodedMarker}&client_secret=${encodedMarker}&scope=read`,
    });
  });

  it("masks a request named by its URL and a url-encoded text body", () => {
    const request = result.collection.requests[3];
    expect(request.name).toBe(`https://api.example.com/oauth?token=${encodedMarker}&x=1`);
    expectRequest(request, source("text-form-and-name"), {
      name: request.name,
      body: `grant_type=refresh_token&refresh_token=${encodedMarker}&note=${redactionMarker}`,
    });
  });

  it("gives multipart parts and dynamic values back without files and secrets", () => {
    const request = result.collection.requests[4];
    const original = source("multipart-and-dynamic");
    expect(request.name).toBe(`GET https://admin:${encodedMarker}@h.example.com/`);
    expectRequest(request, original, {
      name: request.name,
      multipart: [
        { ...marked("password"), type: "text" },
        { ...marked("api_key"), type: "text" },
        { ...marked("note", `has ${redactionMarker}`), type: "text" },
        { ...marked("upload", ""), type: "file" },
      ],
      dynamicValues: [
        {
          ...original.dynamicValues![0],
          id: "",
          template: `body ${redactionMarker}`,
          key: redactionMarker,
          prefix: `${redactionMarker}:`,
        },
      ],
    });
  });

  it("keeps the fields left out of a JSON body on the new text", () => {
    const request = byName("selected-json");
    const body = JSON.stringify({ password: redactionMarker, keep: 1, left: "out" }, null, 2);
    expectRequest(request, source("selected-json"), {
      auth: { type: "bearer" },
      body,
      jsonBodySelection: { source: body, disabled: [[2]] },
    });
  });

  it("drops the file of a binary body", () => {
    expectRequest(byName("binary-file"), source("binary-file"), {});
  });
});

describe("what the native side accepts", () => {
  it("saves a workspace holding the read-back collection, and the command-line document", async () => {
    const collection = importText(exportCollection(secretCollection())).collection;
    const workspace = secretWorkspace();
    const document = JSON.parse(
      await exportFlowForCli(workspace, everyRequestFlow(workspace), readKeychain),
    );
    expect(
      nativeWorkspaceCheck([{ version: 1, activeId: "", collections: [collection] }, document]),
    ).toEqual(["ok", "ok"]);
  });
});
