import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import {
  bindableFields,
  preselectedField,
  shownValue,
  type BindableField,
} from "../../src/request/bindableFields";
import { readPointer } from "../../src/request/bindingSource";
import { parseJsonTree, responseJsonLimits } from "../../src/request/jsonTree";

beforeEach(() => setInterfaceLanguage("tr"));

const fieldsOf = (text: string) => bindableFields(parseJsonTree(text, responseJsonLimits));

describe("bindable fields", () => {
  it("lists strings, numbers and booleans in document order with pointers and labels", () => {
    const text =
      '{"id":1,"user":{"name":"ada","$ref":"r","_x":true,"first name":"A","nothing":null},' +
      '"items":[{"sku":"s1"},[2.50]],"a/b":"slash","m~n":"tilde","":"empty key","quote\\"d":"q"}';
    expect(fieldsOf(text)).toEqual([
      { pointer: "/id", label: "id", value: "1" },
      { pointer: "/user/name", label: "user.name", value: "ada" },
      { pointer: "/user/$ref", label: "user.$ref", value: "r" },
      { pointer: "/user/_x", label: "user._x", value: "true" },
      { pointer: "/user/first name", label: 'user["first name"]', value: "A" },
      { pointer: "/items/0/sku", label: "items[0].sku", value: "s1" },
      { pointer: "/items/1/0", label: "items[1][0]", value: "2.50" },
      { pointer: "/a~1b", label: '["a/b"]', value: "slash" },
      { pointer: "/m~0n", label: '["m~n"]', value: "tilde" },
      { pointer: "/", label: '[""]', value: "empty key" },
      { pointer: '/quote"d', label: '["quote\\"d"]', value: "q" },
    ]);
  });

  it("gives pointers that read back the listed value", () => {
    const text = '{"a/b":{"~":["x",{"0":"y"}]},"k":[[true]]}';
    const root = parseJsonTree(text, responseJsonLimits);
    for (const field of bindableFields(root)) {
      expect(readPointer(root, field.pointer)).toEqual({ ok: true, value: field.value });
    }
  });

  it.each([
    ["a scalar root", "42", [{ pointer: "", label: "$", value: "42" }]],
    ["an array root", '["x"]', [{ pointer: "/0", label: "[0]", value: "x" }]],
    ["only nulls and empty containers", '{"a":null,"b":{},"c":[]}', []],
  ])("%s", (_, text, fields) => {
    expect(fieldsOf(text)).toEqual(fields);
  });

  it("passes over fields deeper than 40 levels", () => {
    const nested = (depth: number) => "[".repeat(depth) + '"deep"' + "]".repeat(depth);
    expect(fieldsOf(nested(40)).map((field) => field.value)).toEqual(["deep"]);
    expect(fieldsOf(`[${nested(40)},"after"]`).map((field) => field.value)).toEqual(["after"]);
  });

  it("stops at 2,000 fields", () => {
    const values = Array.from({ length: 2_500 }, (_, i) => i);
    const fields = fieldsOf(JSON.stringify({ list: values, last: "x" }));
    expect(fields).toHaveLength(2_000);
    expect(fields.at(-1)).toEqual({ pointer: "/list/1999", label: "list[1999]", value: "1999" });
  });
});

describe("the preselected field", () => {
  const fields = (...pointers: string[]): BindableField[] =>
    pointers.map((pointer) => ({ pointer, label: pointer, value: "v" }));
  it.each([
    [["/id", "/data/access_token", "/token"], 1],
    [["/id", "/Token"], 1],
    [["/id", "/id_token"], 1],
    [["/id", "/auth.token"], 1],
    [["/id", "/ACCESS_TOKEN"], 1],
    [["/id", "/mytoken", "/tokens", "/token/x"], 0],
    [["/mytoken"], 0],
    [[], -1],
  ])("in %j is %i", (pointers, index) => {
    expect(preselectedField(fields(...pointers))).toBe(index);
  });

  it("picks data.access_token in a response holding it", () => {
    const listed = fieldsOf('{"ok":true,"data":{"user":"u","access_token":"t"}}');
    expect(listed[preselectedField(listed)].label).toBe("data.access_token");
  });
});

describe("the value shown beside the field", () => {
  it.each([
    ["", "(boş)"],
    ["x".repeat(160), "x".repeat(160)],
    ["x".repeat(161), `${"x".repeat(160)}…`],
    [`${"x".repeat(159)}😀tail`, `${"x".repeat(159)}…`],
    [`${"x".repeat(158)}😀tail`, `${"x".repeat(158)}😀…`],
  ])("%j", (value, shown) => {
    expect(shownValue(value)).toBe(shown);
  });
});
