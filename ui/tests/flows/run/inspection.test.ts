import { describe, expect, it } from "vitest";
import {
  inputSnapshot,
  inspectionBodyLimit,
  responseSnapshot,
} from "../../../src/flows/run/inspection";
import { input, response } from "./fixtures";

const limit = inspectionBodyLimit;
// A character outside the basic plane whose two halves straddle the limit.
const straddling = "a".repeat(limit - 1) + "😀" + "b";

describe("inputSnapshot", () => {
  it.each([
    ["an absent body", null, undefined, null, false],
    ["a short body", "{}", undefined, "{}", false],
    ["a body of exactly the limit", "a".repeat(limit), undefined, "a".repeat(limit), false],
    ["a longer body", "a".repeat(limit + 1), undefined, "a".repeat(limit), true],
    ["a pair across the limit", straddling, undefined, "a".repeat(limit - 1), true],
    ["a body cut already", "{}", true, "{}", true],
  ])("keeps %s", (_, body, bodyTruncated, kept, truncated) => {
    const snapshot = inputSnapshot({ ...input(body), ...(bodyTruncated ? { bodyTruncated } : {}) });
    expect(snapshot.body).toBe(kept);
    expect(snapshot.bodyTruncated).toBe(truncated);
  });

  it("copies the parts, so later changes of the sent input do not reach the copy", () => {
    const sent = {
      ...input("x"),
      multipart: [
        { id: "p", key: "file", value: "", enabled: true, type: "file" as const, path: "/a" },
      ],
    };
    const snapshot = inputSnapshot(sent);
    sent.multipart[0].path = "/b";
    expect(snapshot.multipart[0].path).toBe("/a");
  });
});

describe("responseSnapshot", () => {
  it.each([
    ["a short body", "{}", false, "{}", false],
    ["a longer body", "a".repeat(limit + 5), false, "a".repeat(limit), true],
    ["a pair across the limit", straddling, false, "a".repeat(limit - 1), true],
    ["a body cut already", "{}", true, "{}", true],
  ])("keeps %s without the Base64 body", (_, body, truncated, kept, keptTruncated) => {
    const snapshot = responseSnapshot({ ...response(200, body), truncated, bodyBase64: "AAAA" });
    expect(snapshot.body).toBe(kept);
    expect(snapshot.truncated).toBe(keptTruncated);
    expect(snapshot).not.toHaveProperty("bodyBase64");
    expect(snapshot.status).toBe(200);
  });
});
