// The command-line document of one flow: which collections, requests and variables it carries, how
// ids are renumbered, how authentication and keychain values become variables, and how the flow's
// own texts are masked.
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { Assertion, Flow } from "../../../src/core/flowRecords";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import type { Auth, Collection, KeyValueRow, Workspace } from "../../../src/core/workspace";
import { redactionMarker as M } from "../../../src/request/assembly";
import { exportFlowForCli, type CliFlowDocument } from "../../../src/transfer/export/cliExport";
import { collection, savedRequest } from "../../support/workspaceRecords";
import { flowOf, step } from "./flowFixtures";

beforeEach(() => setInterfaceLanguage("en"));

const row = (key: string, value: string, extra: Partial<KeyValueRow> = {}): KeyValueRow => ({
  id: `id-${key}-${value}`,
  key,
  value,
  enabled: true,
  ...extra,
});

const workspaceOf = (collections: Collection[], variables?: KeyValueRow[]): Workspace => ({
  version: 1,
  activeId: "",
  collections,
  ...(variables ? { variables } : {}),
});

const withAuth = (id: string, auth: Auth, extra = {}) => ({
  ...savedRequest(id, id),
  auth,
  ...extra,
});

async function documentOf(workspace: Workspace, flow: Flow, read?: (r: string) => Promise<string>) {
  return JSON.parse(await exportFlowForCli(workspace, flow, read)) as CliFlowDocument;
}

const variablePairs = (exported: Collection) =>
  exported.variables.map(({ key, value }) => [key, value]);

describe("what the document carries", () => {
  const shop = collection("shop", "Shop", {
    requests: [savedRequest("a", "A"), savedRequest("b", "B"), savedRequest("c", "C")],
    environments: [{ id: "env-shop", name: "Prod", variables: [] }],
  });
  const auth = collection("auth", "Auth", { requests: [savedRequest("login", "Login")] });
  const other = collection("other", "Other", { requests: [savedRequest("x", "X")] });
  const workspace = workspaceOf([auth, shop, other]);
  const flow = flowOf([step("shop", "c"), step("auth", "login"), step("shop", "a")], {
    variableScope: "persist",
    environments: { shop: "env-shop", other: "" },
  });

  it("has the version, the first request and the named collections in workspace order", async () => {
    const document = await documentOf(workspace, flow);
    expect(Object.keys(document)).toEqual(["version", "activeId", "collections", "flows"]);
    expect(document.version).toBe(1);
    expect(document.collections.map((c) => c.name)).toEqual(["Auth", "Shop"]);
    expect(document.collections[1].requests.map((r) => r.name)).toEqual(["A", "C"]);
    expect(document.activeId).toBe(document.collections[0].requests[0].id);
  });

  it("points the flow's steps and environments at the new ids and runs it with run scope", async () => {
    const document = await documentOf(workspace, flow);
    const [authCopy, shopCopy] = document.collections;
    const [exported] = document.flows;
    expect(exported.id).toBe("flow-1");
    expect(exported.variableScope).toBe("run");
    expect(exported.steps.map((s) => [s.id, s.collectionId, s.requestId])).toEqual([
      ["step-shop-c", shopCopy.id, shopCopy.requests[1].id],
      ["step-auth-login", authCopy.id, authCopy.requests[0].id],
      ["step-shop-a", shopCopy.id, shopCopy.requests[0].id],
    ]);
    expect(exported.environments).toEqual({ [shopCopy.id]: "env-shop" });
    expect(shopCopy.environments?.[0].id).toBe("env-shop");
    expect(shopCopy.id).not.toBe("shop");
  });

  it("keeps the old ids of a disabled step that names a removed request", async () => {
    const document = await documentOf(
      workspace,
      flowOf([step("shop", "a"), step("shop", "gone", false), step("removed", "r", false)]),
    );
    expect(document.flows[0].steps.map((s) => s.requestId).slice(1)).toEqual(["gone", "r"]);
    expect(document.flows[0].steps[2].collectionId).toBe("removed");
    expect(document.collections.map((c) => c.name)).toEqual(["Shop"]);
  });

  it("has an empty active id when the exported collection keeps no request", async () => {
    const document = await documentOf(
      workspace,
      flowOf([step("shop", "a"), step("auth", "gone", false)]),
    );
    expect(document.collections.map((c) => c.requests.length)).toEqual([0, 1]);
    expect(document.activeId).toBe("");
  });

  it("raises the pre-run check's message for an enabled step naming a removed request", async () => {
    await expect(exportFlowForCli(workspace, flowOf([step("shop", "gone")]))).rejects.toThrow(
      "A request in this flow was removed; reconnect the step.",
    );
  });
});

describe("variables", () => {
  it("merges the globals and the collection's rows by key, disabled rows included", async () => {
    const source = collection("c", "Shop", {
      requests: [savedRequest("r", "R")],
      variables: [
        row("extra", "1"),
        row("base", "collection"),
        row("mode", "on", { enabled: false }),
      ],
    });
    const globals = [row("base", "global"), row("mode", "off"), row("host", "h")];
    const document = await documentOf(workspaceOf([source], globals), flowOf([step("c", "r")]));
    const [exported] = document.collections;
    expect(exported.variables.map(({ key, value, enabled }) => [key, value, enabled])).toEqual([
      ["base", "collection", true],
      ["mode", "on", false],
      ["host", "h", true],
      ["extra", "1", true],
    ]);
  });
});

describe("authentication and keychain rows", () => {
  it("turns a bearer token into a marked variable and keeps a template token", async () => {
    const source = collection("c", "Shop", {
      requests: [
        withAuth("r1", { type: "bearer", token: "abc" }),
        withAuth("r2", { type: "bearer", token: "{{tok}}" }),
      ],
    });
    const document = await documentOf(
      workspaceOf([source]),
      flowOf([step("c", "r1"), step("c", "r2")]),
    );
    const [exported] = document.collections;
    expect(exported.requests.map((r) => r.auth)).toEqual([
      { type: "bearer", token: "{{auth_1_token}}" },
      { type: "bearer", token: "{{tok}}" },
    ]);
    expect(variablePairs(exported)).toEqual([["auth_1_token", M]]);
  });

  it("keeps a basic user name without a keychain item and masks only the password", async () => {
    const source = collection("c", "Shop", {
      requests: [withAuth("r", { type: "basic", username: "alice", password: "pw" })],
    });
    const document = await documentOf(workspaceOf([source]), flowOf([step("c", "r")]));
    expect(document.collections[0].requests[0].auth).toEqual({
      type: "basic",
      username: "alice",
      password: "{{auth_1_password}}",
    });
  });

  it("numbers authentications and keychain rows with one counter, in order", async () => {
    const source = collection("c", "Shop", {
      auth: { type: "apikey", key: "", value: "v1", location: "header" },
      folders: [{ path: "F", variables: [], auth: { type: "inherit" } }],
      requests: [
        withAuth(
          "r1",
          { type: "none" },
          {
            headers: [row("X-Held", "", { secretRef: "zintu.var.h" })],
            query: [row("q", "", { secretRef: "zintu.var.q" })],
          },
        ),
        withAuth("r2", { type: "bearer", token: "t2" }),
      ],
    });
    const document = await documentOf(
      workspaceOf([source]),
      flowOf([step("c", "r1"), step("c", "r2")]),
    );
    const [exported] = document.collections;
    expect(exported.auth).toEqual({
      type: "apikey",
      key: "{{auth_1_key}}",
      value: "{{auth_1_value}}",
      location: "header",
    });
    expect(exported.requests[0].headers[0].value).toBe("{{field_2}}");
    expect(exported.requests[0].query[0].value).toBe("{{field_3}}");
    expect(exported.requests[1].auth).toEqual({ type: "bearer", token: "{{auth_4_token}}" });
    expect(variablePairs(exported)).toEqual([
      ["auth_1_key", M],
      ["auth_1_value", M],
      ["field_2", M],
      ["field_3", M],
      ["auth_4_token", M],
    ]);
  });

  it("continues the counter over the next collection", async () => {
    const first = collection("c1", "One", {
      requests: [withAuth("r1", { type: "bearer", token: "t-one" })],
    });
    const second = collection("c2", "Two", {
      requests: [withAuth("r2", { type: "bearer", token: "t-two" })],
    });
    const document = await documentOf(
      workspaceOf([first, second]),
      flowOf([step("c1", "r1"), step("c2", "r2")]),
    );
    expect(document.collections.map((c) => c.requests[0].auth?.token)).toEqual([
      "{{auth_1_token}}",
      "{{auth_2_token}}",
    ]);
  });

  it("reads a keychain-backed token on the desktop and writes it nowhere", async () => {
    const source = collection("c", "Shop", {
      requests: [withAuth("r", { type: "bearer", credentialRef: "zintu.auth.t" })],
    });
    const read = vi.fn(async () => JSON.stringify({ token: "xyz" }));
    const text = await exportFlowForCli(workspaceOf([source]), flowOf([step("c", "r")]), read);
    expect(read).toHaveBeenCalledWith("zintu.auth.t");
    expect(text).not.toContain("xyz");
    expect(text).not.toContain("zintu.");
    const [exported] = (JSON.parse(text) as CliFlowDocument).collections;
    expect(variablePairs(exported)).toEqual([
      ["export_secret_1", M],
      ["auth_1_token", M],
    ]);
    expect(exported.requests[0].auth).toEqual({ type: "bearer", token: "{{auth_1_token}}" });
  });

  it("masks keychain-backed fields without reading the store in the browser preview", async () => {
    const source = collection("c", "Shop", {
      auth: { type: "basic", credentialRef: "zintu.auth.c" },
      requests: [savedRequest("r", "R")],
    });
    const document = await documentOf(workspaceOf([source]), flowOf([step("c", "r")]));
    expect(document.collections[0].auth).toEqual({
      type: "basic",
      username: "{{auth_1_username}}",
      password: "{{auth_1_password}}",
    });
  });

  const failures: [string, (reference: string) => Promise<string>][] = [
    ["a refused read", async () => Promise.reject(new Error("locked"))],
    ["text that is not JSON", async () => "{"],
    ["JSON that is not an object", async () => "[1]"],
  ];

  it.each(failures)("raises one message for %s", async (_, read) => {
    const source = collection("c", "Shop", {
      requests: [withAuth("r", { type: "bearer", credentialRef: "zintu.auth.t" })],
    });
    await expect(
      exportFlowForCli(workspaceOf([source]), flowOf([step("c", "r")]), read),
    ).rejects.toThrow("Could not resolve secure auth credentials.");
  });

  it("changes nothing in the workspace", async () => {
    const source = collection("c", "Shop", {
      auth: { type: "basic", credentialRef: "zintu.auth.c" },
      requests: [withAuth("r", { type: "bearer", token: "t-1" })],
    });
    const workspace = workspaceOf([source], [row("g", "1")]);
    const copy = structuredClone(workspace);
    await exportFlowForCli(workspace, flowOf([step("c", "r")]), async () =>
      JSON.stringify({ username: "u", password: "p-1234" }),
    );
    expect(workspace).toEqual(copy);
  });
});

describe("the flow's own texts", () => {
  // Known secrets from a collection variable (three characters), a request's bearer token, a
  // keychain-held token of another collection and a global variable; a two-character value and
  // a template are no shared secrets.
  const shop = collection("shop", "Shop", {
    variables: [row("api_key", "abc"), row("pin_password", "42"), row("token", "{{t}}")],
    requests: [withAuth("r", { type: "bearer", token: "tok-secret" })],
  });
  const vault = collection("vault", "Vault", {
    requests: [withAuth("v", { type: "bearer", credentialRef: "zintu.auth.v" })],
  });
  const workspace = workspaceOf([shop, vault], [row("client_secret", "glob-secret")]);
  const read = async () => JSON.stringify({ token: "kc-xyz" });
  const E = encodeURIComponent(M);
  // Both collections are exported, so the secrets of either are known to the flow's texts.
  const shopStep = step("shop", "r");
  const vaultStep = step("vault", "v");

  const assertion = (name: string, expected: string): Assertion => ({
    id: "a",
    name,
    enabled: true,
    target: "header",
    operator: "equals",
    path: "Authorization",
    expected,
  });

  const cases: [string, Partial<Flow>, (flow: Flow) => string, string][] = [
    [
      "the description",
      { description: "Uses abc, tok-secret, kc-xyz and glob-secret; pin 42 of {{t}}." },
      (flow) => flow.description,
      `Uses ${M}, ${M}, ${M} and ${M}; pin 42 of {{t}}.`,
    ],
    [
      "a step name, like a request name holding an address",
      {
        steps: [
          { ...step("shop", "r"), name: "https://h/?access_token=zz&k=kc-xyz abc" },
          vaultStep,
        ],
      },
      (flow) => flow.steps[0].name,
      `https://h/?access_token=${E}&k=${M} ${M}`,
    ],
    [
      "a test's expected value",
      {
        steps: [
          { ...step("shop", "r"), assertions: [assertion("", "Bearer tok-secret")] },
          vaultStep,
        ],
      },
      (flow) => flow.steps[0].assertions[0].expected,
      `Bearer ${M}`,
    ],
    [
      "a test's name",
      { steps: [shopStep, { ...step("vault", "v"), assertions: [assertion("has abc", "42")] }] },
      (flow) => `${flow.steps[1].assertions[0].name} / ${flow.steps[1].assertions[0].expected}`,
      `has ${M} / 42`,
    ],
    [
      "nothing in the flow's name, as a collection keeps its own",
      { name: "abc checks" },
      (flow) => flow.name,
      "abc checks",
    ],
  ];

  it.each(cases)("masks %s", async (_, members, text, expected) => {
    const flow = flowOf([shopStep, vaultStep], members);
    const document = await documentOf(workspace, flow, read);
    expect(text(document.flows[0])).toBe(expected);
  });
});
