// Style sheets reach only their own area: every rule of an area's sheet starts at one of the
// area's root elements, so a class of one sheet can never restyle an element of the same class
// name elsewhere; and a class name that two areas' sheets style as a thing of its own is one the
// main sheet defines for everybody, never a name two areas happen to share.
import { readdirSync, readFileSync } from "node:fs";
import { join, relative, resolve } from "node:path";
import { describe, expect, it } from "vitest";

const src = resolve(__dirname, "../src");

// Each area's sheets and the roots they are scoped to. The main sheet is the frame's and applies
// everywhere.
const areas: Record<string, { sheets: string[]; roots: string[] }> = {
  backup: { sheets: ["styles/backup.css"], roots: [".backup-card"] },
  bindings: { sheets: ["styles/bindings.css"], roots: [".binding-list", ".binding-editor"] },
  dynamicValues: { sheets: ["styles/dynamicValues.css"], roots: [".dynamic-values"] },
  editors: {
    sheets: ["styles/editors.css"],
    roots: [".environment-editor", ".collection-settings", ".auth-editor", ".variable-table"],
  },
  flows: {
    sheets: ["pages/FlowsPage.css", "styles/flows.css", "styles/flowResults.css"],
    roots: [".flows-page-host", ".flows-page", ".flow-rail-dot"],
  },
  history: { sheets: ["styles/history.css"], roots: [".history-page"] },
  import: {
    sheets: ["styles/import.css"],
    roots: [".import-formats", ".import-hint", ".import-dialog"],
  },
  jsonEditor: { sheets: ["styles/jsonEditor.css"], roots: [".json-body-editor"] },
  requestEditor: { sheets: ["styles/requestEditor.css"], roots: [".request-editor"] },
  response: {
    sheets: ["styles/response.css"],
    roots: [".code-viewer", ".binary-response", ".request-error-card", ".response-pane"],
  },
  settings: { sheets: ["pages/SettingsPage.css"], roots: [".settings-page"] },
  tabs: { sheets: ["styles/tabs.css"], roots: [".request-document-tabs"] },
  tree: { sheets: ["styles/collections.css"], roots: [".tree-action-dialog", ".collection-tree"] },
  upload: { sheets: ["styles/upload.css"], roots: [".upload-panel"] },
};
const areaSheets = Object.entries(areas).flatMap(([area, { sheets, roots }]) =>
  sheets.map((sheet) => ({ area, sheet, roots })),
);

// The roots of components one area shows inside another's (the code viewer, the binary view and
// the error card in History and Flows): the host may place them, not restyle their insides.
const sharedComponents = new Set(["code-viewer", "binary-response", "request-error-card"]);

// Classes every list of the interface uses in its own way: the selected entry, a method's label.
const listVocabulary = new Set(["selected", "method"]);

function sheets(dir = src): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory()
      ? sheets(join(dir, entry.name))
      : entry.name.endsWith(".css")
        ? [relative(src, join(dir, entry.name))]
        : [],
  );
}

// The selectors of every style rule, inside at-rule blocks too (not keyframes).
function selectors(css: string): string[] {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, "");
  const found: string[] = [];
  const walk = (from: number, to: number) => {
    let at = from;
    while (at < to) {
      const open = text.indexOf("{", at);
      if (open < 0 || open >= to) return;
      const head = text
        .slice(at, open)
        .replace(/^[^{}]*;/, "")
        .trim();
      let depth = 1;
      let close = open + 1;
      for (; depth > 0; close += 1) {
        if (text[close] === "{") depth += 1;
        if (text[close] === "}") depth -= 1;
      }
      if (/^@(media|supports|container)/.test(head)) walk(open + 1, close - 1);
      else if (!head.startsWith("@")) found.push(...splitList(head));
      at = close;
    }
  };
  walk(0, text.length);
  return found;
}

function splitList(list: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let current = "";
  for (const character of list) {
    if (character === "(") depth += 1;
    if (character === ")") depth -= 1;
    if (character === "," && depth === 0) {
      parts.push(current.trim());
      current = "";
    } else current += character;
  }
  parts.push(current.trim());
  return parts.map((part) => part.replace(/\s+/g, " "));
}

const theme = ':root[data-theme="light"] ';
const unthemed = (selector: string) =>
  selector.startsWith(theme) ? selector.slice(theme.length) : selector;

// The compounds of a selector, without combinators.
const compounds = (selector: string) =>
  selector
    .replace(/:where\([^)]*\)/g, "")
    .split(/\s*[\s>~+]\s*/)
    .filter(Boolean);

const classesOf = (compound: string) =>
  [...compound.replace(/:not\([^)]*\)|\[[^\]]*\]/g, "").matchAll(/\.([\w-]+)/g)].map(
    (match) => match[1],
  );

const read = (sheet: string) => readFileSync(join(src, sheet), "utf8");

describe("the style sheets' scopes", () => {
  it("names every sheet but the main one as an area's, and finds selectors in each", () => {
    const found = sheets().filter((sheet) => sheet !== "styles/main.css");
    expect(found.sort()).toEqual(areaSheets.map(({ sheet }) => sheet).sort());
    for (const sheet of found) expect(selectors(read(sheet)).length).toBeGreaterThan(0);
  });

  it("starts every rule of an area's sheet at one of the area's roots", () => {
    const outside = areaSheets.flatMap(({ sheet, roots }) =>
      selectors(read(sheet))
        .filter((selector) => {
          const own = unthemed(selector);
          const first = own.split(/\s*[\s>~+]\s*/)[0];
          return !roots.some(
            (root) => first === `:where(${root})` || classesOf(first).includes(root.slice(1)),
          );
        })
        .map((selector) => `${sheet}: ${selector}`),
    );
    expect(outside).toEqual([]);
  });

  it("lets two areas' sheets share a class only as the main sheet's, as a modifier or to place a shared component", () => {
    const shared = new Set(
      selectors(read("styles/main.css")).flatMap((s) => compounds(s).flatMap(classesOf)),
    );
    // A class stands alone in a compound (not as a modifier of another class).
    const standing = new Map<string, Set<string>>();
    for (const { area, sheet } of areaSheets) {
      for (const selector of selectors(read(sheet))) {
        const parts = compounds(unthemed(selector));
        parts.forEach((compound, index) => {
          const classes = classesOf(compound);
          const last = index === parts.length - 1;
          if (classes.length !== 1) return;
          if (last && sharedComponents.has(classes[0])) return;
          standing.set(classes[0], new Set([...(standing.get(classes[0]) ?? []), area]));
        });
      }
    }
    const clashes = [...standing]
      .filter(([name, areas]) => areas.size > 1 && !shared.has(name) && !listVocabulary.has(name))
      .map(([name, areas]) => `${name}: ${[...areas].join(" | ")}`);
    expect(clashes).toEqual([]);
  });
});
