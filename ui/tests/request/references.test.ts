import { describe, expect, it } from "vitest";
import { references } from "../../src/request/references";

// The pattern the scan stands in for: blanks around a lazy name are left out of it.
const referencePattern = /\{\{\s*([^{}]+?)\s*\}\}/g;

const byPattern = (text: string) =>
  [...text.matchAll(referencePattern)].map((match) => ({
    start: match.index,
    end: match.index + match[0].length,
    name: match[1],
  }));

const byScan = (text: string) => [...references(text)];

// A fixed pseudo-random sequence, so that the generated texts are the same on every run.
function sequence(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

describe("references", () => {
  it.each<[string, string, string[]]>([
    ["a plain name", "a{{token}}b", ["token"]],
    ["blanks inside the braces", "{{ token }}", ["token"]],
    ["tabs and line breaks around the name", "{{\t\ntoken \r\n}}", ["token"]],
    ["blanks inside the name", "{{ first name }}", ["first name"]],
    ["a blank only", "{{ }}", [" "]],
    ["several blanks only", "{{ \t }}", [" "]],
    ["no-break spaces", "{{\u00a0x\u00a0}}", ["x"]],
    ["empty braces", "{{}}", []],
    ["a third opening brace", "{{{a}}", ["a"]],
    ["a third closing brace", "{{a}}}", ["a"]],
    ["a brace inside the name", "{{a{b}}", []],
    ["a reference opening inside another", "{{a{{b}}", ["b"]],
    ["a single closing brace", "{{a}b}}", []],
    ["no closing braces", "{{a", []],
    ["two references side by side", "{{a}}{{b}}", ["a", "b"]],
    [
      "a name of prefixes and punctuation",
      "{{body:/a~1b}}{{dynamic.x-1}}",
      ["body:/a~1b", "dynamic.x-1"],
    ],
    ["astral characters", "{{😀}}", ["😀"]],
  ])("reads %s", (_, text, names) => {
    expect(byScan(text).map((found) => found.name)).toEqual(names);
    expect(byScan(text)).toEqual(byPattern(text));
  });

  it("agrees with the pattern on texts made of braces, blanks and letters", () => {
    const next = sequence(7);
    const alphabet = ["{", "{", "}", "}", " ", "\n", "\u3000", "a", "b"];
    for (let round = 0; round < 5000; round += 1) {
      const length = Math.floor(next() * 16);
      let text = "";
      for (let i = 0; i < length; i += 1) text += alphabet[Math.floor(next() * alphabet.length)];
      expect(byScan(text), JSON.stringify(text)).toEqual(byPattern(text));
    }
  });

  // A pattern that backtracks spends minutes here; the scan spends milliseconds, and the bar
  // leaves room for a busy machine.
  it.each([
    ["blanks", "{{" + " ".repeat(1_000_000)],
    ["blanks before a single brace", "{{" + " ".repeat(1_000_000) + "}"],
    ["opening braces", "{".repeat(1_000_000)],
    ["unclosed references", "{{ a ".repeat(200_000)],
  ])("reads a megabyte of %s in one pass", (_, text) => {
    const start = performance.now();
    expect(byScan(text)).toEqual([]);
    expect(performance.now() - start).toBeLessThan(1000);
  });
});
