import { describe, expect, it } from "vitest";
import { folderPaths, isUnderFolder } from "../src/collections/folderPaths";
import { newRequest } from "../src/core/workspace";

const inFolder = (folder: string) => ({ ...newRequest("r"), folder });

describe("folder paths", () => {
  it.each<[string, string, boolean]>([
    ["A", "A", true],
    ["A / B", "A", true],
    ["AB", "A", false],
    ["A", "A / B", false],
    ["A / B / C", "A / B", true],
  ])("%s under %s: %s", (path, folder, expected) => {
    expect(isUnderFolder(path, folder)).toBe(expected);
  });

  it("gathers every ancestor of request folders and folder records, sorted, once each", () => {
    expect(folderPaths({ requests: [inFolder("B / C"), inFolder("A"), inFolder("")] })).toEqual([
      "A",
      "B",
      "B / C",
    ]);
    expect(
      folderPaths({
        requests: [inFolder("a / b")],
        folders: [
          { path: "Z / Y", variables: [] },
          { path: "a", variables: [] },
        ],
      }),
    ).toEqual(["Z", "Z / Y", "a", "a / b"]);
  });
});
