import { describe, expect, it } from "vitest";
import {
  collectionRows,
  folderIndent,
  folderKey,
  matchesSearch,
  reorderAnchor,
  requestIndent,
  treeRows,
  type TreeRow,
} from "../../src/collections/treeRows";
import { collection, savedRequest } from "../support/workspaceRecords";

const request = (id: string, name: string, folder = "", url = "") => ({
  ...savedRequest(id, name, "GET", folder),
  url,
});

// Root: "List users" and "Health"; A: "Create user"; A / B: "Orders"; A / B / C / D / E: "Deep";
// an empty folder record Z.
const sample = collection("c", "API", {
  requests: [
    request("r1", "List users", "", "https://x.test/users"),
    request("a1", "Create user", "A"),
    request("b1", "Orders", "A / B", "https://x.test/orders"),
    request("r2", "Health", "", "https://x.test/health"),
    request("d1", "Deep", "A / B / C / D / E"),
  ],
  folders: [{ path: "Z", variables: [] }],
});

const shown = (rows: TreeRow[]) =>
  rows.map((row) => {
    if (row.kind === "collection") return `# ${row.collection.name}${row.collapsed ? " +" : ""}`;
    if (row.kind === "folder") return `${row.path} (${row.count})${row.collapsed ? " +" : ""}`;
    return `  ${row.request.id}`;
  });

describe("rows of a collection", () => {
  it("lists root requests, then every folder in path order with its own requests", () => {
    expect(shown(collectionRows(sample, "", new Set()))).toEqual([
      "  r1",
      "  r2",
      "A (1)",
      "  a1",
      "A / B (1)",
      "  b1",
      "A / B / C (0)",
      "A / B / C / D (0)",
      "A / B / C / D / E (1)",
      "  d1",
      "Z (0)",
    ]);
  });

  it("keeps folders without matches, counting only matching requests", () => {
    expect(shown(collectionRows(sample, "user", new Set()))).toEqual([
      "  r1",
      "A (1)",
      "  a1",
      "A / B (0)",
      "A / B / C (0)",
      "A / B / C / D (0)",
      "A / B / C / D / E (0)",
      "Z (0)",
    ]);
  });

  it("hides what lies in a collapsed folder, and shows the folder itself", () => {
    const rows = collectionRows(sample, "", new Set([folderKey("c", "A / B")]));
    expect(shown(rows)).toEqual(["  r1", "  r2", "A (1)", "  a1", "A / B (1) +", "Z (0)"]);
  });

  it("names folders by their last name, with their depth", () => {
    const folders = collectionRows(sample, "", new Set()).flatMap((row) =>
      row.kind === "folder" ? [[row.name, row.depth]] : [],
    );
    expect(folders).toEqual([
      ["A", 1],
      ["B", 2],
      ["C", 3],
      ["D", 4],
      ["E", 5],
      ["Z", 1],
    ]);
  });

  it("indents by level, counting at most four", () => {
    expect([1, 2, 4, 5].map(folderIndent)).toEqual([12, 21, 39, 39]);
    expect([0, 1, 4, 6].map(requestIndent)).toEqual([18, 27, 54, 54]);
  });
});

describe("rows of the tree", () => {
  const other = collection("d", "Other", { requests: [request("o1", "Ping")] });

  it("puts each collection's heading before its rows, and only the heading when collapsed", () => {
    expect(shown(treeRows([sample, other], "ping", new Set(["c"])))).toEqual([
      "# API +",
      "# Other",
      "  o1",
    ]);
  });

  it("keeps the rows of a collection that did not change", () => {
    const collapsed = new Set<string>();
    const first = treeRows([sample, other], "", collapsed);
    const second = treeRows([sample, { ...other, name: "Changed" }], "", collapsed);
    expect(second[1]).toBe(first[1]);
    expect(second.at(-1)).not.toBe(first.at(-1));
    expect(second.at(-1)).toEqual(first.at(-1));
    expect(treeRows([sample], "", new Set())[1]).not.toBe(first[1]);
  });
});

describe("search", () => {
  const listUsers = request("r", "List users", "Area", "https://x.test/users");

  it.each([
    ["", true],
    ["USERS", true],
    ["x.test/users", true],
    ["list users https", true],
    ["/users area", true],
    ["users  https", false],
    ["admin", false],
  ])("%j matches List users at /users in the folder Area: %s", (search, expected) => {
    expect(matchesSearch(listUsers, search)).toBe(expected);
  });
});

describe("keyboard reorder", () => {
  const folder = collection("c", "C", {
    requests: [
      request("a", "alpha", "F"),
      request("x", "other", ""),
      request("b", "skip", "F"),
      request("c", "gamma", "F"),
    ],
  });

  it.each<[string, string, "up" | "down", string, string | null]>([
    ["the first of its folder, up", "a", "up", "", null],
    ["the last of its folder, down", "c", "down", "", null],
    ["a middle one, up", "b", "up", "", "before a"],
    ["a middle one, down", "b", "down", "", "after c"],
    ["past a request hidden by the search", "c", "up", "a", "before a"],
    ["a request that is not there", "zz", "up", "", null],
  ])("%s", (_, id, direction, search, expected) => {
    const anchor = reorderAnchor(folder, id, search, direction);
    expect(anchor && `${anchor.edge} ${anchor.anchorId}`).toBe(expected);
  });
});
