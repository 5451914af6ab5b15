import { describe, expect, it } from "vitest";
import { gainsKeychainReference } from "../src/core/keychainReferences";

// A record that fails the test when it is read: unchanged parts must be passed over.
const untouchable = new Proxy(
  {},
  {
    get: () => {
      throw new Error("an unchanged record was read");
    },
    ownKeys: () => {
      throw new Error("an unchanged record was read");
    },
  },
);

describe("gainsKeychainReference", () => {
  const row = { id: "v1", key: "token", value: "s3cr3t", enabled: true };
  const held = { id: "v1", key: "token", value: "", enabled: true, secretRef: "zintu.var.1" };
  const cases: Array<[string, unknown, unknown, boolean]> = [
    ["a row takes a reference", { rows: [row] }, { rows: [held] }, true],
    [
      "a setting takes a reference",
      { auth: { type: "bearer", token: "t" } },
      { auth: { type: "bearer", credentialRef: "zintu.auth.1" } },
      true,
    ],
    ["a new record arrives with one", { rows: [] }, { rows: [held] }, true],
    [
      "a row changes its reference",
      { rows: [held] },
      { rows: [{ ...held, secretRef: "zintu.var.2" }] },
      true,
    ],
    ["a held row is renamed", { rows: [held] }, { rows: [{ ...held, key: "t" }] }, false],
    ["a held row is removed", { rows: [held] }, { rows: [] }, false],
    ["a reference is dropped", { rows: [held] }, { rows: [row] }, false],
    ["an empty reference", { rows: [row] }, { rows: [{ ...row, secretRef: "" }] }, false],
    ["a plain value is typed", { rows: [row] }, { rows: [{ ...row, value: "s3cr3t!" }] }, false],
    [
      "unchanged parts are not read",
      { a: untouchable, b: [row] },
      { a: untouchable, b: [held] },
      true,
    ],
  ];
  it.each(cases)("%s", (_label, before, after, gained) => {
    expect(gainsKeychainReference(before, after)).toBe(gained);
  });
});
