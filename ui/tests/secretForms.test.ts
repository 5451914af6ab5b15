// The interface's secret forms are the history's: for values of every kind, the list the
// interface hides in a step's inspection is the one the history hides before it stores an
// exchange, texts and case rules alike.
import { describe, expect, it } from "vitest";
import { encodedFormMinChars, exchangeSecretForms, type SecretForm } from "../src/core/secretForms";
import { nativeSecretForms, type NativeForm } from "./support/nativeSecretForms";

const asciiLetter = /^[A-Za-z]$/;
const encoder = new TextEncoder();

// A form with each letter that may stand in either case written "[x]"; `loose` answers for the
// character at a code unit and a UTF-8 byte offset. Only ASCII letters carry a rule that matters.
function written(text: string, loose: (unit: number, byte: number) => boolean): string {
  let unit = 0;
  let byte = 0;
  let out = "";
  for (const character of text) {
    const letter = asciiLetter.test(character) && loose(unit, byte);
    out += letter ? `[${character.toLowerCase()}]` : character;
    unit += character.length;
    byte += encoder.encode(character).length;
  }
  return out;
}

const ours = (forms: readonly SecretForm[]) =>
  forms.map(({ text, anyCase }) => written(text, (unit) => anyCase[unit])).sort();

const theirs = (forms: readonly NativeForm[]) =>
  forms.map(({ text, anyCase }) => written(text, (_, byte) => anyCase[byte] === "1")).sort();

describe("exchangeSecretForms", () => {
  const values = [
    "HostSecretQ9",
    "Zq7TopSecretK9x",
    "zq7topsecretk9x",
    "p@ss w/rd!",
    "it's (x) ~*",
    "şifre-gizli",
    "Bücher.example",
    'a/b\\\\c"d<e>&f',
    "tok\\u0041en",
    "x%41yz",
    "'quoted' & <b>",
    "😀 emoji-key",
    "tab\there\u2028",
    "1234",
    "192.168.1.1",
    "abc",
    "ab c",
  ];

  it.each(values.map((value, at) => [value, at]))("%j has the history's forms", (value, at) => {
    const native = nativeSecretForms(values)[at as number];
    expect(ours(exchangeSecretForms(value as string))).toEqual(theirs(native));
  });

  it("looks for a value shorter than the minimum only as it is", () => {
    expect(encodedFormMinChars).toBe(4);
    expect(exchangeSecretForms("a b")).toEqual([{ text: "a b", anyCase: [false, false, false] }]);
  });
});
