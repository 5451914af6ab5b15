import { afterEach, describe, expect, it } from "vitest";
import { sameShownState, updateStatusText, type UpdateState } from "../../src/updates/updateStatus";
import { setInterfaceLanguage } from "../../src/core/i18n";

const state = (patch: Partial<UpdateState>): UpdateState => ({
  phase: "idle",
  downloaded: 0,
  ...patch,
});

afterEach(() => setInterfaceLanguage("tr"));

describe("the status line", () => {
  it.each<[string, UpdateState, boolean, string, string]>([
    [
      "checking",
      state({ phase: "checking" }),
      true,
      "Güncelleme kontrol ediliyor",
      "Checking for updates",
    ],
    ["current", state({ phase: "current" }), true, "En güncel sürüm", "Up to date"],
    [
      "downloading, halves rounded up",
      state({ phase: "downloading", downloaded: 1, total: 8 }),
      true,
      "Güncelleme indiriliyor · %13",
      "Downloading update · 13%",
    ],
    [
      "downloading, more than announced",
      state({ phase: "downloading", downloaded: 130, total: 100 }),
      true,
      "Güncelleme indiriliyor · %100",
      "Downloading update · 100%",
    ],
    [
      "downloading, no length",
      state({ phase: "downloading", downloaded: 500 }),
      true,
      "Güncelleme indiriliyor",
      "Downloading update",
    ],
    [
      "downloading, length 0",
      state({ phase: "downloading", downloaded: 500, total: 0 }),
      true,
      "Güncelleme indiriliyor",
      "Downloading update",
    ],
    [
      "waiting, automatic",
      state({ phase: "waiting", version: "1.9.1" }),
      true,
      "Sürüm 1.9.1 hazır · açık işlemler bitince otomatik kurulacak",
      "Version 1.9.1 ready · will install after open operations finish",
    ],
    [
      "waiting, manual",
      state({ phase: "waiting", version: "1.9.1" }),
      false,
      "Sürüm 1.9.1 hazır · elle kurulabilir",
      "Version 1.9.1 ready · ready for manual installation",
    ],
    ["saving", state({ phase: "saving" }), true, "Değişiklikler kaydediliyor", "Saving changes"],
    [
      "installing",
      state({ phase: "installing" }),
      true,
      "Güncelleme kuruluyor",
      "Installing update",
    ],
    ["restarting", state({ phase: "restarting" }), true, "Yeniden başlatılıyor", "Restarting"],
    [
      "error",
      state({ phase: "error", error: "x" }),
      true,
      "Güncelleme tamamlanamadı",
      "Could not complete update",
    ],
    ["idle, automatic", state({}), true, "Otomatik güncellemeler açık", "Automatic updates on"],
    ["idle, manual", state({}), false, "Otomatik güncellemeler kapalı", "Automatic updates off"],
  ])("%s", (_, shown, automatic, turkish, english) => {
    setInterfaceLanguage("tr");
    expect(updateStatusText(shown, automatic)).toBe(turkish);
    setInterfaceLanguage("en");
    expect(updateStatusText(shown, automatic)).toBe(english);
  });

  it("counts automatic updates as on when not told", () => {
    expect(updateStatusText(state({}))).toBe("Otomatik güncellemeler açık");
  });
});

describe("what the views must show again", () => {
  const downloading = state({ phase: "downloading", total: 1000, downloaded: 100 });
  it.each<[string, UpdateState, boolean]>([
    ["a chunk within the same percent", { ...downloading, downloaded: 104 }, true],
    ["a chunk that moves the percent", { ...downloading, downloaded: 105 }, false],
    ["a chunk while the length is unknown", { ...downloading, total: undefined }, false],
    ["another phase", { ...downloading, phase: "waiting" }, false],
    ["an error text", { ...downloading, error: "x" }, false],
    ["a check's time", { ...downloading, lastChecked: 1 }, false],
  ])("%s", (_, next, same) => {
    expect(sameShownState(downloading, next)).toBe(same);
  });

  it("ignores chunks while the length is unknown", () => {
    const unknown = state({ phase: "downloading", downloaded: 10 });
    expect(sameShownState(unknown, { ...unknown, downloaded: 5000 })).toBe(true);
  });
});
