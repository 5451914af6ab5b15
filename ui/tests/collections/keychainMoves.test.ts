import { beforeAll, describe, expect, it } from "vitest";
import type { FormField } from "../../src/collections/authForm";
import { moveValueToKeychain, saveAuthSetting } from "../../src/collections/keychainMoves";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { Auth, KeyValueRow } from "../../src/core/workspace";

beforeAll(() => setInterfaceLanguage("tr"));

const missing = "Gizli değer bu cihazda bulunamadı veya erişim reddedildi. Yeniden girip kaydedin.";

// A credential store in a map; reads and writes are logged in order.
function store(items: Record<string, string> = {}) {
  const map = new Map(Object.entries(items));
  const log: string[] = [];
  return {
    map,
    log,
    read: async (reference: string) => {
      log.push(`read ${reference}`);
      const value = map.get(reference);
      if (value === undefined) throw missing;
      return value;
    },
    write: async (reference: string, value: string) => {
      log.push(`write ${reference}`);
      map.set(reference, value);
      return null;
    },
  };
}

const row = (extra: Partial<KeyValueRow> = {}): KeyValueRow => ({
  id: "r",
  key: "token",
  value: "",
  enabled: true,
  ...extra,
});

const makeId = () => "new";

describe("moving a variable's value to the credential store", () => {
  it("stores a plain row's value under a new variable reference", async () => {
    const s = store();
    const reference = await moveValueToKeychain(row({ value: "abc" }), undefined, s.write, makeId);
    expect(reference).toBe("zintu.var.new");
    expect([...s.map]).toEqual([["zintu.var.new", "abc"]]);
  });

  it("rewrites the same reference with the replacement typed for a keychain row", async () => {
    const s = store({ "zintu.var.old": "1" });
    const held = row({ secretRef: "zintu.var.old" });
    expect(await moveValueToKeychain(held, "2", s.write, makeId)).toBe("zintu.var.old");
    expect([...s.map]).toEqual([["zintu.var.old", "2"]]);
  });

  it.each([
    ["a keychain row without a replacement", row({ secretRef: "zintu.var.old" }), undefined],
    ["a keychain row whose replacement was cleared", row({ secretRef: "zintu.var.old" }), ""],
    ["an empty plain row", row(), undefined],
  ])("refuses %s and writes nothing", async (_, given, pending) => {
    const s = store();
    await expect(moveValueToKeychain(given, pending, s.write, makeId)).rejects.toThrow(
      "Gizli değeri girin.",
    );
    expect(s.log).toEqual([]);
  });
});

interface SaveCase {
  name: string;
  form: Auth;
  changed?: FormField[];
  storeInKeychain?: boolean;
  stored?: Record<string, string>;
  setting: Auth;
  // What the credential store holds afterwards.
  items: Record<string, unknown>;
  log: string[];
}

const cases: SaveCase[] = [
  {
    name: "a bearer setting saved again without touching the token keeps the stored token",
    form: { type: "bearer", credentialRef: "zintu.auth.a", location: "header" },
    stored: { "zintu.auth.a": '{"token":"t"}' },
    setting: { type: "bearer", location: "header", credentialRef: "zintu.auth.a" },
    items: { "zintu.auth.a": { token: "t" } },
    log: ["read zintu.auth.a", "write zintu.auth.a"],
  },
  {
    name: "store-in-keychain off writes the stored basic fields in plain and drops the reference",
    form: { type: "basic", credentialRef: "zintu.auth.a" },
    storeInKeychain: false,
    stored: { "zintu.auth.a": '{"username":"u","password":"p"}' },
    setting: { type: "basic", username: "u", password: "p" },
    items: { "zintu.auth.a": { username: "u", password: "p" } },
    log: ["read zintu.auth.a"],
  },
  {
    name: "an API key keeps its name and location in the setting and stores only its value",
    form: { type: "apikey", key: "X-Key", value: "v", location: "query" },
    changed: ["key", "value", "location"],
    setting: { type: "apikey", key: "X-Key", location: "query", credentialRef: "zintu.auth.new" },
    items: { "zintu.auth.new": { value: "v" } },
    log: ["write zintu.auth.new"],
  },
  {
    name: "a new basic setting stores both fields, an untyped one as empty text",
    form: { type: "basic", username: "u" },
    changed: ["type", "username"],
    setting: { type: "basic", location: "header", credentialRef: "zintu.auth.new" },
    items: { "zintu.auth.new": { username: "u", password: "" } },
    log: ["write zintu.auth.new"],
  },
  {
    name: "a changed field replaces its stored value and the other keeps its own",
    form: { type: "basic", password: "p2", credentialRef: "zintu.auth.a" },
    changed: ["password"],
    stored: { "zintu.auth.a": '{"username":"u","password":"p"}' },
    setting: { type: "basic", location: "header", credentialRef: "zintu.auth.a" },
    items: { "zintu.auth.a": { username: "u", password: "p2" } },
    log: ["read zintu.auth.a", "write zintu.auth.a"],
  },
  {
    name: "every secret field typed anew repairs an item missing on this device without reading it",
    form: { type: "basic", username: "u", password: "p", credentialRef: "zintu.auth.gone" },
    changed: ["username", "password"],
    setting: { type: "basic", location: "header", credentialRef: "zintu.auth.gone" },
    items: { "zintu.auth.gone": { username: "u", password: "p" } },
    log: ["write zintu.auth.gone"],
  },
  {
    name: "inherit discards the reference and touches no item",
    form: { type: "inherit", token: "t", credentialRef: "zintu.auth.a" },
    changed: ["type"],
    setting: { type: "inherit" },
    items: {},
    log: [],
  },
  {
    name: "none keeps nothing but its type",
    form: { type: "none", username: "u", password: "p" },
    changed: ["type"],
    setting: { type: "none" },
    items: {},
    log: [],
  },
];

describe("saving an authentication setting", () => {
  it.each(cases)("$name", async (c) => {
    const s = store(c.stored);
    const changed = new Set(c.changed ?? []);
    const save = { form: c.form, changed, storeInKeychain: c.storeInKeychain ?? true };
    expect(await saveAuthSetting(save, s.read, s.write, makeId)).toEqual(c.setting);
    const items = [...s.map].map(([reference, text]) => [reference, JSON.parse(text)]);
    expect(Object.fromEntries(items)).toEqual(c.items);
    expect(s.log).toEqual(c.log);
  });

  it.each<[string, Record<string, string>, FormField[], string]>([
    ["the item is missing and a field was left untouched", {}, ["username"], missing],
    ["the stored text is not JSON", { "zintu.auth.a": "{" }, [], "JSON"],
  ])("fails when %s, writing nothing", async (_, stored, changed, message) => {
    const s = store(stored);
    const form: Auth = { type: "basic", username: "u", credentialRef: "zintu.auth.a" };
    const save = { form, changed: new Set(changed), storeInKeychain: true };
    const failure = await saveAuthSetting(save, s.read, s.write, makeId).catch((e: unknown) => e);
    expect(String(failure instanceof Error ? failure.message : failure)).toContain(message);
    expect(s.log.filter((entry) => entry.startsWith("write"))).toEqual([]);
  });
});
