import { describe, expect, it } from "vitest";
import {
  cookieScope,
  methodOptions,
  tabBadge,
  timeoutFromText,
  updateRequest,
} from "../../src/request/editor/requestEdits";
import { duplicateRow, insertRowBelow, removeRow } from "../../src/request/editor/keyValueRows";
import type { KeyValueRow, Workspace } from "../../src/core/workspace";
import { collection, savedRequest } from "../support/workspaceRecords";

const workspace = (): Workspace => ({
  version: 1,
  activeId: "b",
  collections: [
    collection("c1", "One", { requests: [savedRequest("a", "A")] }),
    collection("c2", "Two", { requests: [savedRequest("b", "B", "PROPFIND")] }),
  ],
});

describe("request edits", () => {
  it("merges the changed fields into the request with the id, wherever it is", () => {
    const next = updateRequest(workspace(), "b", { url: "https://x.test" });
    expect(next.collections[1].requests[0]).toMatchObject({
      id: "b",
      method: "PROPFIND",
      url: "https://x.test",
    });
    expect(next.collections[0].requests[0].url).toBe("");
  });

  it("drops an edit whose request is gone", () => {
    const before = workspace();
    expect(updateRequest(before, "gone", { name: "X" })).toBe(before);
  });

  it.each([
    ["GET", ["GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"]],
    ["PROPFIND", ["GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS", "PROPFIND"]],
  ])("offers the methods for %s", (method, offered) => {
    expect(methodOptions(method)).toEqual(offered);
  });

  it.each([
    ["30", 30],
    [" 2.5 ", 2.5],
    ["", 0],
    ["   ", 0],
    ["abc", 0],
    ["1e999", 0],
    ["-4", -4],
  ])("stores the time-out text %j as %d", (text, stored) => {
    expect(timeoutFromText(text)).toBe(stored);
  });

  it("forms the cookie scope from the collection and its active environment, or base", () => {
    expect(cookieScope(collection("c", "C"))).toBe("c:base");
    expect(cookieScope(collection("c", "C", { activeEnvironmentId: "e1" }))).toBe("c:e1");
  });

  it("shows counts and the body dot only when there is something", () => {
    const request = {
      ...savedRequest("r", "R"),
      query: [{ id: "q", key: "a", value: "", enabled: false }],
    };
    expect(tabBadge(request, "Params")).toBe("1");
    expect(tabBadge(request, "Headers")).toBe("");
    expect(tabBadge(request, "Body")).toBe("");
    expect(tabBadge({ ...request, bodyType: "json" }, "Body")).toBe("•");
    expect(tabBadge({ ...request, responseBindings: [{}, {}] }, "Extract")).toBe("2");
  });
});

describe("key-value rows", () => {
  const rows: KeyValueRow[] = [
    { id: "1", key: "a", value: "x", enabled: true },
    { id: "2", key: "b", value: "y", enabled: false },
  ];

  it("duplicates a row right below it with a new id", () => {
    const next = duplicateRow(rows, 0);
    expect(next.map((row) => row.key)).toEqual(["a", "a", "b"]);
    expect(next[1].id).not.toBe("1");
    expect(next[1]).toMatchObject({ key: "a", value: "x", enabled: true });
  });

  it("inserts an empty row below and removes by position", () => {
    expect(insertRowBelow(rows, 0).map((row) => row.key)).toEqual(["a", "", "b"]);
    expect(removeRow(rows, 1)).toEqual([rows[0]]);
  });
});
