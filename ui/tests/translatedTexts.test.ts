import { describe, expect, it, vi } from "vitest";
import { validateFlows } from "../src/core/flowRecords";
import { newAssertion, newFlow } from "../src/flows/flowModel";
import { checkFlowRunnable, validateAssertion } from "../src/flows/flowValidation";
import { parseJsonTree, serializeJsonTree } from "../src/request/jsonTree";
import { outcome } from "./outcome";

// A stand-in language that marks every text it was asked for, so that a text reaching the user
// without `translate` shows up unmarked.
vi.mock("../src/core/i18n", () => ({
  translate: (text: string, params?: readonly unknown[]) =>
    `«${params ? text.replace("{0}", String(params[0])) : text}»`,
}));

describe("texts for the user", () => {
  it("are translated when the factories name a record", () => {
    expect(newFlow().name).toBe("«Yeni akış»");
    expect(newAssertion().name).toBe("«Başarılı HTTP yanıtı»");
  });

  it.each([
    [
      "a syntax error",
      () => parseJsonTree("[1,]"),
      "«Geçerli JSON gerekli · 4. karakter. Metniniz korunuyor.»",
    ],
    [
      "a bad number",
      () => serializeJsonTree({ kind: "number", text: "x", entries: [] }),
      "«Geçerli bir JSON sayısı girin.»",
    ],
    ["a flow list check", () => validateFlows(null), "«En fazla 100 akış desteklenir.»"],
    [
      "a strict check",
      () => validateAssertion({ ...newAssertion(), expected: "2" }),
      "«HTTP beklentisi 200 veya 2xx biçiminde olmalı.»",
    ],
    [
      "a run check",
      () => checkFlowRunnable({ ...newFlow(), steps: [] }, { collections: [] }),
      "«Çalıştırmak için etkin bir adım ekleyin.»",
    ],
  ])("are translated in the message of %s", (_, action, expected) => {
    expect(outcome(action)).toBe(expected);
  });
});
