import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { changelogs } from "../../src/settings/changelogs";
import {
  filterReleaseNotes,
  foldForSearch,
  parseReleaseNotes,
  type ReleaseNote,
} from "../../src/settings/releaseNotes";

beforeEach(() => setInterfaceLanguage("tr"));

const note = (version: string, extra: Partial<ReleaseNote> = {}): ReleaseNote => ({
  version,
  unreleased: false,
  summary: [],
  groups: [],
  ...extra,
});

describe("parseReleaseNotes", () => {
  it("reads entries, groups, items, continuations and summaries", () => {
    const text = [
      "# Changelog",
      "Lines before the first entry are skipped.",
      "## [Unreleased]",
      "",
      "## [1.2.0] - 2026-01-02",
      "First paragraph.",
      "### Fixes ",
      "- one",
      "  continued",
      "   ",
      "  not a continuation after a blank line",
      "* two\r",
      "### Empty",
      "##\tv1.1.1",
      "- skipped: the heading is no version",
      "## 1.1",
      "- skipped too",
      "## 1.0.0 trailing words",
      "- lands in the default group",
      "#### deeper heading, not a summary",
    ].join("\r\n");
    expect(parseReleaseNotes(text)).toEqual([
      note("1.2.0", {
        summary: ["First paragraph.", "not a continuation after a blank line"],
        groups: [{ title: "Fixes", items: ["one continued", "two"] }],
      }),
      note("1.0.0", { groups: [{ title: "Yenilikler", items: ["lands in the default group"] }] }),
    ]);
  });

  it("keeps an unreleased entry with content, whatever the label's case", () => {
    expect(parseReleaseNotes("## [UNRELEASED]\n- soon\n## [unreleased]")).toEqual([
      note("UNRELEASED", {
        unreleased: true,
        groups: [{ title: "Yenilikler", items: ["soon"] }],
      }),
    ]);
  });

  it("takes the default group's title it is given", () => {
    expect(parseReleaseNotes("## 2.0.0\n- a", "Features")[0].groups[0].title).toBe("Features");
  });

  it("does not let a group heading end the entry", () => {
    const [entry] = parseReleaseNotes("## 1.0.0\n### A\n- a\n### B\n- b");
    expect(entry.groups.map((g) => g.title)).toEqual(["A", "B"]);
  });

  it.each(["tr", "en"] as const)(
    "finds fifteen releases, 1.9.0 to 1.0.0, in the %s notes",
    (lang) => {
      const notes = parseReleaseNotes(changelogs[lang]);
      expect(notes).toHaveLength(15);
      expect(notes[0].version).toBe("1.9.0");
      expect(notes[14].version).toBe("1.0.0");
      expect(notes[14].summary).toHaveLength(1);
      expect(notes.some((n) => n.unreleased)).toBe(false);
    },
  );
});

describe("filterReleaseNotes", () => {
  const turkish = parseReleaseNotes(changelogs.tr);
  const versions = (notes: ReleaseNote[]) => notes.map((n) => n.version);

  it("returns everything for a blank search", () => {
    expect(filterReleaseNotes(turkish, "  ")).toEqual(turkish);
  });

  it("keeps versions that match whole", () => {
    const found = filterReleaseNotes(turkish, "1.5");
    expect(versions(found)).toEqual(["1.5.1", "1.5.0"]);
    expect(found[1]).toEqual(turkish.find((n) => n.version === "1.5.0"));
  });

  it("keeps a group whole when its title matches, without Turkish letters or case", () => {
    const found = filterReleaseNotes(turkish, "iyilestirme");
    expect(versions(found)).toEqual(["1.9.0", "1.6.0", "1.4.0", "1.2.0"]);
    expect(found.every((n) => n.groups.every((g) => g.title === "İyileştirmeler"))).toBe(true);
    expect(versions(filterReleaseNotes(turkish, "HATA"))).toEqual(
      versions(turkish.filter((n) => n.groups.some((g) => g.title === "Hata düzeltmeleri"))),
    );
  });

  it("reduces an entry to its matching items", () => {
    const found = filterReleaseNotes(turkish, "CURL");
    expect(found).toEqual([
      note("1.5.0", {
        groups: [{ title: "Yenilikler", items: ["cURL komutunu yapıştırarak istek oluşturma."] }],
      }),
    ]);
  });

  it("matches a summary paragraph and keeps the entry whole", () => {
    const found = filterReleaseNotes(turkish, "ilk surumu");
    expect(found).toEqual([turkish[14]]);
  });

  it("matches the unreleased entry by its translated label", () => {
    const pending = note("Unreleased", {
      unreleased: true,
      groups: [{ title: "Yenilikler", items: ["x"] }],
    });
    expect(filterReleaseNotes([pending, note("1.0.0")], "hazirlaniyor")).toEqual([pending]);
  });

  it.each([
    ["İYİLEŞTİRME", "iyilestirme"],
    ["Işık", "isik"],
    ["ﬁle", "file"],
    ["Çalışma", "calisma"],
  ])("folds %s to %s", (text, folded) => {
    expect(foldForSearch(text)).toBe(folded);
  });
});
