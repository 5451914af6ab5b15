import { describe, expect, it } from "vitest";
import { newRequest, newRow, type Collection } from "../../../src/core/workspace";
import {
  secureCollection,
  type SecureEffects,
} from "../../../src/transfer/dialog/secureCollection";

// A store that records every write in order, can refuse the nth, and hands out numbered UUIDs.

function fakeStore(options: { refuseAt?: number } = {}) {
  const writes: [string, string][] = [];
  let next = 0;
  const effects: SecureEffects = {
    desktop: true,
    async setSecret(reference, value) {
      if (writes.length + 1 === options.refuseAt) throw new Error("Anahtar zinciri kilitli.");
      writes.push([reference, value]);
      return null;
    },
    uuid: () => `${++next}`.padStart(8, "0") + "-uuid",
  };
  return { writes, effects };
}

function collection(patch: Partial<Collection> = {}): Collection {
  return { id: "c", name: "Imported", requests: [], variables: [], ...patch };
}

const row = (key: string, value: string) => ({ ...newRow(key, value) });

describe("secureCollection", () => {
  it("moves secret-named variables whose values are movable, and leaves the rest", async () => {
    const { writes, effects } = fakeStore();
    const source = collection({
      variables: [
        row("api_token", "t0k3n"),
        row("X-API-Key", "k"),
        row("apikey", "k2"),
        row("host", "example.com"),
        row("password", "{{other}}"),
        row("secret", "⟪gizlendi⟫"),
        row("cookie", ""),
        { ...row("client_secret", "kept"), secretRef: "zintu.var.old" },
      ],
    });
    const secured = await secureCollection(source, effects);
    const byKey = Object.fromEntries(secured.variables.map((r) => [r.key, r]));
    for (const key of ["api_token", "X-API-Key", "apikey"]) {
      expect(byKey[key].value).toBe("");
      expect(byKey[key].secretRef).toMatch(/^zintu\.var\./);
    }
    for (const key of ["host", "password", "secret", "cookie"]) {
      expect(byKey[key].secretRef).toBeUndefined();
    }
    expect(byKey.client_secret).toMatchObject({ value: "kept", secretRef: "zintu.var.old" });
    expect(writes.map(([, value]) => value).sort()).toEqual(["k", "k2", "t0k3n"]);
    expect(source.variables[0].value).toBe("t0k3n");
  });

  it.each([
    [
      { type: "basic", username: "u", password: "p" },
      { username: "u", password: "p" },
    ],
    [{ type: "bearer", token: "{{t}}" }, { token: "{{t}}" }],
    [{ type: "apikey", key: "X-Key", value: "v", location: "header" }, { value: "v" }],
    [{ type: "bearer" }, { token: "" }],
  ] as const)("stores the secret part of %j as one JSON object", async (auth, stored) => {
    const { writes, effects } = fakeStore();
    const secured = await secureCollection(collection({ auth: { ...auth } }), effects);
    expect(writes).toHaveLength(1);
    expect(writes[0][0]).toMatch(/^zintu\.auth\./);
    expect(JSON.parse(writes[0][1])).toEqual(stored);
    const kept: Record<string, unknown> = { type: auth.type, credentialRef: writes[0][0] };
    if ("key" in auth) Object.assign(kept, { key: auth.key, location: auth.location });
    expect(secured.auth).toEqual(kept);
  });

  it.each([
    undefined,
    { type: "none" },
    { type: "inherit" },
    { type: "basic", credentialRef: "r" },
  ] as const)("leaves the auth %j as it is", async (auth) => {
    const { writes, effects } = fakeStore();
    const secured = await secureCollection(collection({ auth: auth && { ...auth } }), effects);
    expect(writes).toEqual([]);
    expect(secured.auth).toEqual(auth);
  });

  it("drops the Authorization header of a bearer request and moves other secret headers and queries", async () => {
    const { writes, effects } = fakeStore();
    const request = {
      ...newRequest("r"),
      auth: { type: "bearer" as const, token: "abc" },
      headers: [row("Authorization", "Bearer abc"), row("X-Api-Key", "k"), row("Accept", "*/*")],
      query: [row("access_token", "q"), row("page", "2")],
    };
    const secured = await secureCollection(collection({ requests: [request] }), effects);
    const sent = secured.requests[0];
    expect(sent.auth).toEqual({ type: "bearer", credentialRef: writes[0][0] });
    expect(sent.headers.map((h) => h.key)).toEqual(["X-Api-Key", "Accept"]);
    const names = secured.variables.map((v) => v.key);
    expect(names).toHaveLength(2);
    expect(sent.headers[0].value).toBe(`{{${names[0]}}}`);
    expect(sent.query[0].value).toBe(`{{${names[1]}}}`);
    expect(sent.query[1].value).toBe("2");
    for (const variable of secured.variables) {
      expect(variable).toMatchObject({ value: "", enabled: true });
      expect(variable.key).toMatch(/^import_secret_[0-9a-z-]{8}$/);
    }
    expect(writes.map(([, value]) => value)).toEqual([JSON.stringify({ token: "abc" }), "k", "q"]);
  });

  it("moves an Authorization header of a request whose auth is inherited instead of dropping it", async () => {
    const { effects } = fakeStore();
    const request = {
      ...newRequest("r"),
      auth: { type: "inherit" as const },
      headers: [row("Authorization", "Bearer abc")],
    };
    const secured = await secureCollection(collection({ requests: [request] }), effects);
    expect(secured.requests[0].headers[0].value).toMatch(/^\{\{import_secret_.{8}\}\}$/);
  });

  it("draws a new variable name when the drawn one is already taken", async () => {
    const { effects } = fakeStore();
    const request = { ...newRequest("r"), headers: [row("token", "x")] };
    const source = collection({
      requests: [request],
      variables: [row("import_secret_aaaaaaaa", "existing")],
    });
    // The first two draws give the name of the existing variable.
    const secured = await secureCollection(source, {
      ...effects,
      uuid: uuidsFrom(["aaaaaaaa", "aaaaaaaa", "bbbbbbbb"]),
    });
    expect(secured.variables.map((v) => v.key)).toEqual([
      "import_secret_aaaaaaaa",
      "import_secret_bbbbbbbb",
    ]);
    expect(secured.requests[0].headers[0].value).toBe("{{import_secret_bbbbbbbb}}");
  });

  it("rejects with the store's message at the first refused write", async () => {
    const { writes, effects } = fakeStore({ refuseAt: 2 });
    const source = collection({
      variables: [row("token", "a")],
      auth: { type: "bearer", token: "b" },
      environments: [{ id: "e", name: "E", variables: [row("password", "c")] }],
    });
    await expect(secureCollection(source, effects)).rejects.toThrow("Anahtar zinciri kilitli.");
    expect(writes).toHaveLength(1);
  });

  it("stores one list's rows together and starts the next list after them", async () => {
    const order: string[] = [];
    const pending: (() => void)[] = [];
    let next = 0;
    const effects: SecureEffects = {
      desktop: true,
      setSecret: (_reference, value) => {
        order.push(`start ${value}`);
        return new Promise((resolve) =>
          pending.push(() => {
            order.push(`end ${value}`);
            resolve(null);
          }),
        );
      },
      uuid: () => `${++next}`.padStart(8, "0"),
    };
    const source = collection({
      variables: [row("token", "a"), row("secret", "b")],
      environments: [{ id: "e", name: "E", variables: [row("password", "c")] }],
    });
    const done = secureCollection(source, effects);
    await Promise.resolve();
    expect(order).toEqual(["start a", "start b"]);
    while (pending.length) {
      pending.shift()!();
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    await done;
    expect(order).toEqual(["start a", "start b", "end a", "end b", "start c", "end c"]);
  });

  it("returns the collection unchanged in the Browser preview", async () => {
    const { writes, effects } = fakeStore();
    const source = collection({
      variables: [row("token", "a")],
      auth: { type: "bearer", token: "b" },
    });
    expect(await secureCollection(source, { ...effects, desktop: false })).toBe(source);
    expect(writes).toEqual([]);
  });
});

function uuidsFrom(prefixes: string[]): () => string {
  let count = 0;
  return () => `${prefixes.shift() ?? `${++count}`.padStart(8, "f")}-rest`;
}
