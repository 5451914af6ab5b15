import { describe, expect, it } from "vitest";
import { foldText } from "../src/core/textFold";

describe("foldText", () => {
  it.each([
    ["ID", "id"],
    ["id", "id"],
    ["İstanbul", "istanbul"],
    ["ISTANBUL", "istanbul"],
    ["ıslak", "islak"],
    ["Işık", "isik"],
    ["çağrı şüphe öğe", "cagri suphe oge"],
    ["café", "cafe"],
    ["cafe\u0301", "cafe"],
    ["ﬁle", "file"],
    ["ＡＰＩ", "api"],
    ["X-Request-ID", "x-request-id"],
    ["", ""],
  ])("%j folds to %j", (text, folded) => {
    expect(foldText(text)).toBe(folded);
  });

  it("gives every capital and small i the same form", () => {
    const forms = new Set(["I", "i", "İ", "ı"].map(foldText));
    expect([...forms]).toEqual(["i"]);
  });
});
