import { beforeAll, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { Collection, Folder } from "../../src/core/workspace";
import {
  addFolder,
  normalizeFolderPath,
  renameFolderPath,
  setFolderAuth,
  updateFolderVariables,
} from "../../src/collections/folderSettings";
import { outcome } from "../outcome";
import { collection, savedRequest } from "../support/workspaceRecords";

beforeAll(() => setInterfaceLanguage("tr"));

const record = (path: string, extra: Partial<Folder> = {}): Folder => ({
  path,
  variables: [],
  ...extra,
});

// A collection with the given folder records and one request per request folder.
const withFolders = (records: string[], requestFolders: string[] = []): Collection =>
  collection("c", "C", {
    folders: records.map((path) => record(path)),
    requests: requestFolders.map((folder, i) => savedRequest(`r${i}`, `R${i}`, "GET", folder)),
  });

const paths = (c: Collection) => ({
  folders: c.folders?.map((folder) => folder.path),
  requests: c.requests.map((request) => request.folder),
});

describe("normalizeFolderPath", () => {
  it.each([
    ["Users/Admin", "Users / Admin"],
    [" Users / Admin ", "Users / Admin"],
    ["Users//Admin/", "Users / Admin"],
    [" / ", ""],
    ["", ""],
    ["A / B / C", "A / B / C"],
  ])("%j gives %j", (typed, path) => {
    expect(normalizeFolderPath(typed)).toBe(path);
  });
});

describe("renameFolderPath", () => {
  it("moves the folder and everything under it below the new path, and nothing else", () => {
    const before = withFolders(["A", "A / X", "AB"], ["A", "A / X / Y", "AB", ""]);
    expect(paths(renameFolderPath(before, "A", "B / C"))).toEqual({
      folders: ["B / C", "B / C / X", "AB"],
      requests: ["B / C", "B / C / X / Y", "AB", ""],
    });
  });

  it("writes the folder list even when the collection had none", () => {
    const before = collection("c", "C", { requests: [savedRequest("r", "R", "GET", "A")] });
    expect(renameFolderPath(before, "A", "B").folders).toEqual([]);
  });

  it.each<[string, string[], string[], string, string, string]>([
    ["another record holds the new path", ["A", "B"], [], "A", "B", "Bu klasör adı zaten var."],
    ["the new path exists only through requests", ["A"], ["B"], "A", "B", "ok"],
    [
      "a record moved along lands on a record that stays",
      ["X / C", "P / C"],
      [],
      "X",
      "P",
      "Bu klasör adı zaten var.",
    ],
    [
      "a request folder moved along lands on a request folder",
      ["X / C"],
      ["P / C"],
      "X",
      "P",
      "ok",
    ],
    [
      "a record under the old folder has the new path",
      ["A", "A / B"],
      [],
      "A",
      "A / B",
      "Bu klasör adı zaten var.",
    ],
    ["the path stays the same", ["A", "A / B"], [], "A", "A", "ok"],
  ])("when %s", (_, records, requestFolders, from, to, expected) => {
    const before = withFolders(records, requestFolders);
    expect(outcome(() => renameFolderPath(before, from, to))).toBe(expected);
  });

  it("merges into a folder that exists only through requests", () => {
    const merged = renameFolderPath(withFolders(["A"], ["B", "A"]), "A", "B");
    expect(paths(merged)).toEqual({ folders: ["B"], requests: ["B", "B"] });
  });
});

describe("folder records", () => {
  it("adding a nested path appends one record with exactly that path", () => {
    const after = addFolder(withFolders(["Users"]), "Users / Admin");
    expect(after.folders).toEqual([record("Users"), record("Users / Admin")]);
  });

  it.each([
    ["an existing record", ["A"], [], "A"],
    ["a folder known from requests", [], ["A / B"], "A"],
    ["the empty path", [], [], ""],
  ])("adding %s changes nothing", (_, records, requestFolders, path) => {
    const before = withFolders(records, requestFolders);
    expect(addFolder(before, path)).toBe(before);
  });

  it("variables of a folder known only from its requests create its record", () => {
    const row = { id: "v", key: "k", value: "1", enabled: true };
    const after = updateFolderVariables(withFolders([], ["A / B"]), "A", (rows) => [...rows, row]);
    expect(after.folders).toEqual([record("A", { variables: [row] })]);
  });

  it("authentication lands in the existing record and keeps its variables", () => {
    const row = { id: "v", key: "k", value: "1", enabled: true };
    const before = collection("c", "C", { folders: [record("A", { variables: [row] })] });
    expect(setFolderAuth(before, "A", { type: "none" }).folders).toEqual([
      record("A", { variables: [row], auth: { type: "none" } }),
    ]);
  });

  it.each([
    ["variables", (c: Collection) => updateFolderVariables(c, "Gone", () => [])],
    ["authentication", (c: Collection) => setFolderAuth(c, "Gone", { type: "none" })],
  ])("%s of a folder that no longer exists are dropped", (_, write) => {
    const before = withFolders(["A"], ["B"]);
    expect(write(before)).toBe(before);
  });
});
