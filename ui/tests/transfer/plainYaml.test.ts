import { readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { parseAllDocuments, stringify, type ToStringOptions } from "yaml";
import { describe, expect, it } from "vitest";
import { readPlainYaml } from "../../src/transfer/plainYaml";

// The YAML package's core reading with the import's rules, the reference the fast reader must
// give exactly whenever it reads a text at all.
function packageReading(text: string): { value: unknown } | { error: true } {
  try {
    const documents = parseAllDocuments(text, { version: "1.2", schema: "core", uniqueKeys: true });
    if (documents.length !== 1 || documents[0].errors.length > 0) return { error: true };
    return { value: documents[0].toJS({ maxAliasCount: 50 }) };
  } catch {
    return { error: true };
  }
}

// The same values, members in the same order.
function expectSameReading(text: string, read: { value: unknown } | null) {
  const reference = packageReading(text);
  expect(read).not.toBeNull();
  expect(reference).not.toHaveProperty("error");
  expect(read!.value).toEqual((reference as { value: unknown }).value);
  expect(JSON.stringify(read!.value)).toBe(JSON.stringify((reference as { value: unknown }).value));
}

describe("plain block YAML, read as the YAML package reads it", () => {
  it.each([
    [
      "core schema scalars",
      "a: 1\nb: -2\nc: 0o17\nd: 0x1F\ne: 1.50\nf: 1e3\ng: .inf\nh: -.Inf\ni: .nan\nj: ~\n" +
        "k: null\nl: True\nm: FALSE\nn: +5\no: 007\np: 1_000\nq: 0b11\nr: yes\ns: 12:30\nt: -0\n" +
        "u: 1.\nv: .5\nw: 9007199254740993\nx: 0X1F\ny: nULL\nz:\n",
    ],
    ["keys that are not text", "200: ok\n1.50: a\n~: b\ntrue: c\n0x10: d\n"],
    ["quoted keys and values", `'it''s': "a\\tb \\u00e9 \\x41"\n"k": ''\n'q': 'x # y'\n`],
    ["comments and blanks", "# start\n\na: 1 # one\nb: c#d\n\n  # inside\nc:   x  \n# end\n"],
    ["a document start line", "---\na: 1\n"],
    ["line ends of another system", "a: 1\r\nb: |\r\n  x\r\n  y\r\nc: 'p\r\n  q'\r\n"],
    [
      "nested mappings and sequences",
      "a:\n  b:\n    - 1\n    -\n    - x: 1\n      y: [ ]\n  c: []\n  d: {}\n" +
        "e:\n- f\n- g: h\n  i:\n  - j\n-   k: l\n    m: n\n- - o\n  - - p\n",
    ],
    [
      "literal and folded block scalars",
      "a: |\n  line1\n   line2\n\n  line3\n\nb: |-\n  x\n\n\nc: >\n  folded\n  text\n\n" +
        "  para\n    more\n  back\nd: >-\n  x\n  y\ne: |+\n  kept\n\n\nf: |2\n    two\n  " +
        "more\ng: >1-\n  x\n h\n",
    ],
    [
      "block scalars in sequences",
      "k:\n  - |\n    x\n  - >-\n    y\n    z\n  - |2\n      w\n    v\n  - a: |1\n      x\n     y\n",
    ],
    [
      "scalars over several lines",
      "a: plain\n  continued\n\n  para - [x] `y` *z &w\nb: 'multi\n  line ''q'''\n" +
        'c: "multi\\\n  line \\"d\\"\n\n  e"\nd:\n  "on the next line"\ne:\n  plain\n  two\n',
    ],
    ["characters YAML does not count as blanks", "a: b\u00a0\nc: \u00a0d\u00a0#e\nf: g\u2028h\n"],
  ])("%s", (_, text) => {
    expectSameReading(text, readPlainYaml(text));
  });
});

describe("texts left to the general reader", () => {
  it.each([
    ["an empty text", ""],
    ["only a comment", "# nothing\n"],
    ["a root sequence", "- a\n- b\n"],
    ["an indented root", "  a: 1\n  b: 2\n"],
    ["a repeated key", "a: 1\na: 2\n"],
    ["keys of different kinds that name the same member", "200: a\n'200': b\n"],
    ["a member named like the prototype", "__proto__: 1\n"],
    ["an anchor and an alias", "a: &x 1\nb: *x\n"],
    ["a tag", "a: !!str 1\n"],
    ["a directive", "%YAML 1.2\n---\na: 1\n"],
    ["two documents", "a: 1\n---\nb: 2\n"],
    ["a document end marker", "a: 1\n...\n"],
    ["an explicit key", "? a\n: b\n"],
    ["a flow collection with content", "a: [1, 2]\n"],
    ["a nested mapping in a compact one", "a: b: c\n"],
    ["a key over 1,000 characters", `${"k".repeat(1100)}: 1\n`],
    ["a tab as indentation", "a:\n\tb: 1\n"],
    ["a tab inside the structure", "a:\tb\n"],
    ["uneven mapping indentation", "a:\n  b: 1\n c: 2\n"],
    ["a line less indented than its block but more than its parent", "a:\n    b: 1\n  c: 2\n"],
    ["a mapping inside a plain scalar", "a: plain\n  b: c\n"],
    ["a comment inside a plain scalar", "a: plain\n  # c\n  more\n"],
    ["a plain scalar continued after a comment", "a: plain # c\n  more\n"],
    ["a block scalar header with a comment", "a: | # c\n  x\n"],
    ["an empty block scalar", "a: |\nb: 1\n"],
    ["a block scalar line less indented than its first", "a: |\n    x\n  y\n"],
    ["a kept block scalar at the end of the text", "a: |+\n  x\n\n"],
    ["a bad escape", 'a: "bad \\q"\n'],
    ["a quote that is not closed", "a: 'open\n"],
    ["something after a quoted value", "a: 'x' y\n"],
    ["a comment right after a quote", 'a: "x"#y\n'],
    ["reserved and indicator characters", "a: @x\nb: `y\n"],
    ["a lone carriage return", "a: 1\rb: 2\n"],
    [
      "nesting deeper than the reader's stack",
      Array.from({ length: 5_000 }, (_, depth) => `${" ".repeat(depth)}k:`).join("\n"),
    ],
  ])("%s", (_, text) => {
    expect(readPlainYaml(text)).toBeNull();
  });
});

describe("descriptions as tools write them", () => {
  const examples = resolve(__dirname, "../../node_modules/@readme/oas-examples");
  const filesIn = (folder: string, extension: string) =>
    ["2.0", "3.0", "3.1"].flatMap((version) => {
      const directory = join(examples, version, folder);
      return readdirSync(directory)
        .filter((name) => name.endsWith(extension))
        .map((name) => join(directory, name));
    });

  it("reads the pinned YAML descriptions as the YAML package does, or leaves them to it", () => {
    let read = 0;
    for (const file of filesIn("yaml", ".yaml")) {
      const text = readFileSync(file, "utf8");
      const fast = readPlainYaml(text);
      if (fast === null) continue;
      read += 1;
      expectSameReading(text, fast);
    }
    expect(read).toBeGreaterThan(40);
  });

  // The writer's narrow folding can change a text; its own reading is the reference then, and the
  // original document only where the writing keeps it.
  it.each<[string, ToStringOptions, boolean]>([
    ["with the writer's defaults", {}, true],
    ["without folding", { lineWidth: 0 }, true],
    ["with sequences at their key's indentation", { indentSeq: false }, true],
    ["with folded block scalars", { blockQuote: "folded" }, true],
    ["single-quoted and folded narrowly", { singleQuote: true, lineWidth: 40 }, false],
    ["double-quoted throughout", { defaultStringType: "QUOTE_DOUBLE", lineWidth: 30 }, false],
  ])("reads the pinned JSON descriptions written out as YAML %s", (_, options, keeps) => {
    for (const file of filesIn("json", ".json")) {
      const document = JSON.parse(readFileSync(file, "utf8")) as unknown;
      const text = stringify(document, options);
      const fast = readPlainYaml(text);
      if (keeps) expect(fast?.value, file).toEqual(document);
      expectSameReading(text, fast);
    }
  });
});
