// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { copySecretRefs, resolveAuthSecrets } from "../src/core/secrets";
import type { Auth } from "../src/core/workspace";

// The credential store's own message for a missing item, in the interface's language (English
// under jsdom).
const unreadable =
  "The secret value was not found on this device or access was denied. Enter it again and save.";

// A credential store in memory whose calls are logged; each call answers after a macrotask, and
// the log shows whether a call began before the one before it had answered.
function fakeStore(items: Record<string, string> = {}) {
  const stored = new Map(Object.entries(items));
  const log: string[] = [];
  let running = 0;
  const settle = <T>(what: string, answer: () => T): Promise<T> => {
    log.push(running > 0 ? `${what} (overlapping)` : what);
    running += 1;
    return new Promise<T>((resolve, reject) =>
      setTimeout(() => {
        running -= 1;
        try {
          resolve(answer());
        } catch (error) {
          reject(error as Error);
        }
      }, 0),
    );
  };
  const read = vi.fn((reference: string) =>
    settle(`get ${reference}`, () => {
      const value = stored.get(reference);
      if (value === undefined) throw unreadable;
      return value;
    }),
  );
  const write = vi.fn((reference: string, value: string) =>
    settle(`set ${reference.replace(/[0-9a-f-]{36}$/, "…")}`, () => {
      stored.set(reference, value);
      return null;
    }),
  );
  return { stored, log, read, write };
}

describe("resolveAuthSecrets", () => {
  it("lays the stored fields over the setting and keeps the reference", async () => {
    const { read } = fakeStore({ "zintu.auth.1": '{"token":"t","type":"basic"}' });
    const auth: Auth = { type: "bearer", token: "old", credentialRef: "zintu.auth.1" };
    await expect(resolveAuthSecrets(auth, read)).resolves.toEqual({
      type: "basic",
      token: "t",
      credentialRef: "zintu.auth.1",
    });
    expect(auth.token).toBe("old");
  });

  it.each<[string, Auth]>([
    ["without a reference", { type: "bearer", token: "t" }],
    ["with an empty reference", { type: "bearer", credentialRef: "" }],
  ])("returns the setting itself %s, reading nothing", async (_, auth) => {
    const { read } = fakeStore();
    await expect(resolveAuthSecrets(auth, read)).resolves.toBe(auth);
    expect(read).not.toHaveBeenCalled();
  });

  it.each([
    ["a string", '"token"', unreadable],
    ["a list", '[{"token":"t"}]', unreadable],
    ["null", "null", unreadable],
    ["a number", "42", unreadable],
  ])("fails on an item holding %s", async (_, text, message) => {
    const { read } = fakeStore({ "zintu.auth.1": text });
    await expect(
      resolveAuthSecrets({ type: "bearer", credentialRef: "zintu.auth.1" }, read),
    ).rejects.toThrow(message);
  });

  it("passes on a read failure and a parse failure", async () => {
    const { read } = fakeStore({ "zintu.auth.2": "{not json" });
    await expect(
      resolveAuthSecrets({ type: "bearer", credentialRef: "zintu.auth.1" }, read),
    ).rejects.toBe(unreadable);
    await expect(
      resolveAuthSecrets({ type: "bearer", credentialRef: "zintu.auth.2" }, read),
    ).rejects.toBeInstanceOf(SyntaxError);
  });
});

describe("copySecretRefs", () => {
  const record = () => ({
    name: "API",
    variables: [
      { id: "1", key: "a", value: "", enabled: true, secretRef: "zintu.var.shared" },
      { id: "2", key: "b", value: "plain", enabled: true, secretRef: "" },
    ],
    environments: [
      {
        id: "e",
        variables: [{ id: "3", key: "a", value: "", enabled: true, secretRef: "zintu.var.shared" }],
      },
    ],
    requests: [{ id: "r", auth: { type: "bearer", credentialRef: "zintu.auth.own" } }],
  });
  const items = { "zintu.var.shared": "s3cret", "zintu.auth.own": '{"token":"t"}' };

  it("gives every reference a new item with the old text; shared ones stay shared", async () => {
    const store = fakeStore(items);
    const source = record();
    const copy = await copySecretRefs(source, store.read, store.write);
    const shared = copy.variables[0].secretRef;
    expect(shared).toMatch(/^zintu\.var\.[0-9a-f-]{36}$/);
    expect(copy.environments[0].variables[0].secretRef).toBe(shared);
    expect(copy.variables[1].secretRef).toBe("");
    const own = copy.requests[0].auth.credentialRef;
    expect(own).toMatch(/^zintu\.auth\.[0-9a-f-]{36}$/);
    expect(store.stored.get(shared)).toBe("s3cret");
    expect(store.stored.get(own)).toBe('{"token":"t"}');
    expect(store.write).toHaveBeenCalledTimes(2);
    expect(source).toEqual(record());
    expect({ ...copy, variables: [], environments: [], requests: [] }).toEqual({
      ...record(),
      variables: [],
      environments: [],
      requests: [],
    });
  });

  it("calls the store one call at a time, depth first", async () => {
    const store = fakeStore(items);
    await copySecretRefs(record(), store.read, store.write);
    expect(store.log).toEqual([
      "get zintu.var.shared",
      "set zintu.var.…",
      "get zintu.auth.own",
      "set zintu.auth.…",
    ]);
  });

  it("ends with the failure and returns nothing when an item is missing", async () => {
    const store = fakeStore({ "zintu.var.shared": "s3cret" });
    await expect(copySecretRefs(record(), store.read, store.write)).rejects.toBe(unreadable);
    expect(store.write).toHaveBeenCalledTimes(1);
  });

  it("copies a record without references without touching the store", async () => {
    const store = fakeStore();
    const source = { a: [1, { b: null }], secretRef: 5 };
    const copy = await copySecretRefs(source, store.read, store.write);
    expect(copy).toEqual(source);
    expect(copy).not.toBe(source);
    expect(store.log).toEqual([]);
  });
});

describe("in the Browser preview", () => {
  afterEach(() => vi.resetModules());

  it("a copy with a reference fails with the store's refusal and writes nothing", async () => {
    vi.resetModules();
    delete window.__TOLVANE_SHELL__;
    const { getSecret, setSecret } = await import("../src/core/commands");
    const { setInterfaceLanguage } = await import("../src/core/i18n");
    const secrets = await import("../src/core/secrets");
    setInterfaceLanguage("tr");
    const write = vi.fn(setSecret);
    await expect(secrets.copySecretRefs(record(), getSecret, write)).rejects.toThrow(
      "Güvenli sır deposu masaüstünde kullanılabilir.",
    );
    expect(write).not.toHaveBeenCalled();
  });

  const record = () => ({ rows: [{ secretRef: "zintu.var.x" }] });
});
