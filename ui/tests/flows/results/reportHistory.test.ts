import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import {
  compareWithPrevious,
  historyEntryLabel,
  historyHeading,
  listStoredReports,
} from "../../../src/flows/results/reportHistory";
import { storedReport } from "./fixtures";

beforeEach(() => setInterfaceLanguage("tr"));

const pass = (id: string) => ({ id, name: id, passed: true });
const fail = (id: string) => ({ id, name: id, passed: false });

describe("listing stored reports", () => {
  it("keeps the stored order, newest first", async () => {
    const reports = [storedReport("b", []), storedReport("a", [])];
    const listed = await listStoredReports("f1", async () => reports);
    expect(listed.map((report) => report.id)).toEqual(["b", "a"]);
  });

  it.each([
    ["a start that is no date", storedReport("x", [], { startedAt: "yesterday" })],
    ["an unknown status", storedReport("x", [], { status: "lost" })],
    ["an extra key", storedReport("x", [], { notes: "" })],
  ])("fails as a whole on %s", async (_, bad) => {
    const list = async () => [storedReport("ok", []), bad];
    await expect(listStoredReports("f1", list)).rejects.toThrow("Akış özet raporu geçersiz.");
  });

  it("fails with the store's message", async () => {
    const list = () => Promise.reject(new Error("Akış geçmişi açılamadı."));
    await expect(listStoredReports("f1", list)).rejects.toThrow("Akış geçmişi açılamadı.");
  });
});

describe("comparison with the previous run", () => {
  it("counts a test that passed before and fails now, newest first", () => {
    const older = storedReport("old", [["s1", [pass("t1"), pass("t2")]]]);
    const newer = storedReport("new", [["s1", [fail("t1"), pass("t2")]]]);
    expect(historyHeading([newer, older])).toBe(
      "Çalıştırma geçmişi · 2 kayıt · Öncekine göre 1 yeni başarısız test",
    );
    expect(historyHeading([older, newer])).toBe(
      "Çalıştırma geçmişi · 2 kayıt · Öncekine göre 0 yeni başarısız test",
    );
  });

  it("shows no comparison with a single report", () => {
    expect(historyHeading([storedReport("a", [])])).toBe("Çalıştırma geçmişi · 1 kayıt");
    expect(compareWithPrevious([storedReport("a", [])])).toBeUndefined();
  });

  it("matches reordered steps by their id", () => {
    const older = storedReport("old", [
      ["login", [pass("t1")]],
      ["order", [pass("t1")]],
    ]);
    const newer = storedReport("new", [
      ["order", [fail("t1")]],
      ["login", [pass("t1")]],
    ]);
    expect(compareWithPrevious([newer, older])).toEqual({
      regressions: 1,
      fixed: 0,
      added: 0,
      removed: 0,
    });
  });

  it("counts a replaced step's tests as added and removed", () => {
    const older = storedReport("old", [
      ["login", [pass("t1")]],
      ["order", [pass("t1")]],
    ]);
    const newer = storedReport("new", [
      ["login", [pass("t1")]],
      ["pay", [pass("t1")]],
    ]);
    expect(compareWithPrevious([newer, older])).toEqual({
      regressions: 0,
      fixed: 0,
      added: 1,
      removed: 1,
    });
  });
});

describe("history entries", () => {
  const report = storedReport("a", [
    ["s1", [pass("t1"), fail("t2")]],
    ["s2", [pass("t3")]],
  ]);

  it("lists a report without start as a run", () => {
    expect(historyEntryLabel(report)).toBe("Çalıştırma · Tamamlandı · 2 başarılı test");
  });

  it("writes the start in the locale's format and an unknown status as it is", () => {
    const startedAt = "2026-01-02T03:04:05.000Z";
    const stored = { ...report, startedAt, status: "aborted" };
    const expected = new Date(startedAt).toLocaleString("en-US");
    expect(historyEntryLabel(stored, "en-US")).toBe(`${expected} · aborted · 2 başarılı test`);
  });

  it.each([
    ["tr", "Çalıştırma · Tamamlandı · 1.200 başarılı test"],
    ["en", "Run · Completed · 1,200 passed tests"],
  ] as const)("groups the passed tests' digits in %s", (language, label) => {
    setInterfaceLanguage(language);
    const passes = Array.from({ length: 1200 }, (_, i) => pass(`t${i}`));
    expect(historyEntryLabel(storedReport("big", [["s1", passes]]))).toBe(label);
  });

  it("follows the interface language", () => {
    setInterfaceLanguage("en");
    expect(historyEntryLabel({ ...report, status: "cancelled" })).toBe(
      "Run · Stopped · 2 passed tests",
    );
  });
});
