// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import type { UpdateState } from "../../src/updates/updateStatus";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { SettingsScreen } from "../../src/settings/SettingsScreen";
import type { SettingsPageProps } from "../../src/settings/settingsProps";
import { button, byLabel, choose, click, errorText, settle } from "../collections/editorDom";
import { mount, type, useComponentTests } from "../support/dom";
import { sampleWorkspace } from "../transfer/backupFixture";

const mode = vi.hoisted(() => ({ desktop: true }));
vi.mock("../../src/core/shell", async (original) => ({
  ...(await original<typeof import("../../src/core/shell")>()),
  isDesktop: () => mode.desktop,
}));

useComponentTests();

function page(props: Partial<SettingsPageProps> = {}) {
  const callbacks = {
    onSection: vi.fn(),
    onLanguage: vi.fn(),
    onTheme: vi.fn(),
    onSidebarMode: vi.fn(),
    onPanelLayout: vi.fn(),
    onResetLayout: vi.fn(),
    onAutomaticUpdates: vi.fn(),
    onCheck: vi.fn(),
    onInstall: vi.fn(),
    onRestore: vi.fn(async () => {}),
    onRecover: vi.fn(async () => {}),
    onHistory: vi.fn(),
    onBack: vi.fn(),
  };
  const all: SettingsPageProps = {
    section: "appearance",
    language: "system",
    theme: "system",
    sidebarMode: "pinned",
    panelLayout: "vertical",
    saveStatus: "saved",
    automaticUpdates: true,
    update: { phase: "idle", downloaded: 0 },
    hasUpdate: false,
    workspace: sampleWorkspace(),
    canRecover: true,
    ...callbacks,
    ...props,
  };
  const mounted = mount(<SettingsScreen {...all} />);
  return {
    ...callbacks,
    rerender: (next: Partial<SettingsPageProps>) =>
      mounted.render(<SettingsScreen {...all} {...next} />),
  };
}

const navButtons = () => [
  ...document.querySelectorAll<HTMLButtonElement>('nav[aria-label="Ayar kategorileri"] button'),
];
const radios = (group: string) => [
  ...byLabel<HTMLElement>(group).querySelectorAll<HTMLInputElement>("input[type=radio]"),
];
const statusBox = () => document.querySelector(".update-status-box")!;

describe("Settings page frame", () => {
  it("lists the sections in order, marks the selected one and reports a choice", () => {
    const { onSection } = page({ section: "updates" });
    expect(navButtons().map((b) => b.textContent)).toEqual([
      "Görünüm",
      "Güncellemeler",
      "Veriler ve gizlilik",
      "Sürüm notları",
      "Hakkında",
    ]);
    const selected = navButtons().filter((b) => b.classList.contains("selected"));
    expect(selected.map((b) => [b.textContent, b.getAttribute("aria-current")])).toEqual([
      ["Güncellemeler", "page"],
    ]);
    click(navButtons()[4]);
    expect(onSection).toHaveBeenCalledWith("about");
  });

  it("moves the keyboard focus to the title when it opens", () => {
    page();
    expect(document.activeElement?.textContent).toBe("Ayarlar");
    expect(document.activeElement?.tagName).toBe("H1");
  });

  it.each([
    ["saved", "lucide-check", "Kaydedildi"],
    ["saving", "lucide-clock", "Kaydediliyor…"],
    ["error", "lucide-clock", "Kayıt hatası"],
    ["", "lucide-clock", ""],
  ] as const)("shows the save status %j with its mark", (saveStatus, mark, text) => {
    page({ saveStatus });
    const state = document.querySelector(".settings-save-state")!;
    expect(state.querySelector("svg")!.classList.contains(mark)).toBe(true);
    expect(state.textContent).toBe(text);
  });

  it("shows the check mark for a saved workspace in English too", () => {
    setInterfaceLanguage("en");
    page({ saveStatus: "saved" });
    const state = document.querySelector(".settings-save-state")!;
    expect(state.textContent).toBe("Saved");
    expect(state.querySelector("svg")!.classList.contains("lucide-check")).toBe(true);
  });

  it("goes back to the workspace", () => {
    const { onBack } = page();
    click(button(" Çalışma alanına dön"));
    expect(onBack).toHaveBeenCalled();
  });
});

describe("appearance section", () => {
  it("writes the language, theme, sidebar and layout choices", () => {
    const props = page({ theme: "dark" });
    choose(byLabel<HTMLSelectElement>("Uygulama dili"), "en");
    expect(props.onLanguage).toHaveBeenCalledWith("en");

    expect(radios("Uygulama teması").map((r) => [r.name, r.value, r.checked])).toEqual([
      ["tolvane-theme", "system", false],
      ["tolvane-theme", "dark", true],
      ["tolvane-theme", "light", false],
    ]);
    click(radios("Uygulama teması")[2]);
    expect(props.onTheme).toHaveBeenCalledWith("light");

    expect(radios("Sol menü davranışı").map((r) => r.value)).toEqual(["pinned", "auto", "hidden"]);
    click(radios("Sol menü davranışı")[1]);
    expect(props.onSidebarMode).toHaveBeenCalledWith("auto");

    expect(radios("İstek ve yanıt düzeni").map((r) => r.name)).toEqual([
      "tolvane-layout",
      "tolvane-layout",
    ]);
    click(radios("İstek ve yanıt düzeni")[1]);
    expect(props.onPanelLayout).toHaveBeenCalledWith("horizontal");

    click(button(" Düzeni sıfırla"));
    expect(props.onResetLayout).toHaveBeenCalled();
  });
});

describe("updates section", () => {
  const waiting: UpdateState = { phase: "waiting", downloaded: 10, total: 10, version: "2.0.0" };

  it("offers the install instead of a check while an update is pending", () => {
    const { onInstall } = page({ section: "updates", update: waiting, hasUpdate: true });
    expect(button("Şimdi kontrol et").disabled).toBe(true);
    click(button("Güncelle ve yeniden başlat "));
    expect(onInstall).toHaveBeenCalled();
    expect(statusBox().textContent).toContain("Yeni sürüm: 2.0.0");
  });

  it("checks on request in the desktop app, and not in the preview", () => {
    const { onCheck } = page({ section: "updates" });
    click(button("Şimdi kontrol et"));
    expect(onCheck).toHaveBeenCalled();
  });

  it("refuses a check outside the desktop app and says where updates work", () => {
    mode.desktop = false;
    try {
      page({ section: "updates" });
      expect(button("Şimdi kontrol et").disabled).toBe(true);
      expect(document.body.textContent).toContain(
        "Güncellemeler masaüstü uygulamasında kullanılabilir.",
      );
    } finally {
      mode.desktop = true;
    }
  });

  it("adds the running download's sentence when automatic updates are off", () => {
    const downloading: UpdateState = { phase: "downloading", downloaded: 25, total: 100 };
    page({ section: "updates", automaticUpdates: false, update: downloading });
    expect(document.body.textContent).toContain(
      "Otomatik kontrol ve kurulum kapalı. Şimdi kontrol et ile bulunan güncelleme indirilir; sen seçtiğinde kurulur. Başlamış indirme tamamlanabilir; otomatik kurulum yapılmaz.",
    );
    const bar = byLabel<HTMLProgressElement>("Güncelleme indirme ilerlemesi");
    expect([bar.value, bar.max]).toEqual([25, 100]);
    expect(statusBox().textContent).toBe("Güncelleme indiriliyor · %25");
  });

  it("switches automatic updates, but not while an update is applied", () => {
    const { onAutomaticUpdates, rerender } = page({ section: "updates" });
    const toggle = byLabel<HTMLButtonElement>("Otomatik güncelleme");
    expect([toggle.getAttribute("role"), toggle.getAttribute("aria-checked")]).toEqual([
      "switch",
      "true",
    ]);
    expect(toggle.textContent).toBe("Otomatik güncelleme açık");
    click(toggle);
    expect(onAutomaticUpdates).toHaveBeenCalledWith(false);
    rerender({ section: "updates", update: { phase: "installing", downloaded: 0 } });
    expect(byLabel<HTMLButtonElement>("Otomatik güncelleme").disabled).toBe(true);
  });

  it("shows a failed update's text and marks the status box", () => {
    page({
      section: "updates",
      update: { phase: "error", downloaded: 0, error: "İmza doğrulanamadı." },
    });
    expect(statusBox().classList.contains("error")).toBe(true);
    expect(errorText()).toBe("İmza doğrulanamadı.");
  });

  it("opens the release notes from its link", () => {
    const { onSection } = page({ section: "updates" });
    click(button(" Sürüm notlarını görüntüle"));
    expect(onSection).toHaveBeenCalledWith("changelog");
  });
});

describe("data section", () => {
  const recoveryConfirmation = () =>
    document.querySelector('[role=alertdialog][aria-label="Yedekten kurtarmayı onayla"]');

  it("holds the backup card, enabled while recovery is allowed", () => {
    const { rerender } = page({ section: "data" });
    expect(byLabel<HTMLElement>("Çalışma alanı yedeği")).toBeTruthy();
    expect(button("Yedek al").disabled).toBe(false);
    rerender({ section: "data", canRecover: false });
    expect(button("Yedek al").disabled).toBe(true);
    expect(button(" Önceki yedeği kurtar…").disabled).toBe(true);
  });

  it("opens the history", () => {
    const { onHistory } = page({ section: "data" });
    click(button(" Geçmişi aç"));
    expect(onHistory).toHaveBeenCalled();
  });

  it("recovers after the confirmation and closes it", async () => {
    const { onRecover } = page({ section: "data" });
    click(button(" Önceki yedeği kurtar…"));
    click(button("Yedeği geri yükle"));
    await settle();
    expect(onRecover).toHaveBeenCalled();
    expect(recoveryConfirmation()).toBeNull();
  });

  it("keeps the confirmation with the failure, and disables the backup while recovering", async () => {
    let fail!: (reason: unknown) => void;
    const onRecover = vi.fn(() => new Promise<void>((_, reject) => (fail = reject)));
    page({ section: "data", onRecover });
    click(button(" Önceki yedeği kurtar…"));
    click(button("Yedeği geri yükle"));
    await settle();
    expect(button("Yedek al").disabled).toBe(true);
    fail("Yedek dosyası bulunamadı.");
    await settle();
    expect(recoveryConfirmation()).not.toBeNull();
    expect(errorText()).toBe("Yedek dosyası bulunamadı.");
    expect(button("Yedek al").disabled).toBe(false);
  });

  it("closes the confirmation and clears the error when a section is chosen", async () => {
    page({ section: "data", onRecover: vi.fn(() => Promise.reject("Olmadı.")) });
    click(button(" Önceki yedeği kurtar…"));
    click(button("Yedeği geri yükle"));
    await settle();
    click(navButtons()[2]);
    expect(recoveryConfirmation()).toBeNull();
    expect(errorText()).toBeNull();
  });
});

describe("release notes section", () => {
  const cards = () => [...document.querySelectorAll<HTMLDetailsElement>(".release-note")];
  const search = () => byLabel("Sürüm notlarında ara");
  const count = () => document.querySelector(".release-notes [role=status]")!.textContent;

  it("opens only the installed version at first", () => {
    page({ section: "changelog" });
    expect(cards()).toHaveLength(15);
    expect(
      cards()
        .filter((c) => c.open)
        .map((c) => c.querySelector("strong")!.textContent),
    ).toEqual(["Tolvane 1.9.0"]);
    expect(cards()[0].textContent).toContain("Yüklü sürüm");
    expect(count()).toBe("Bu uygulamanın sürümü: 1.9.0");
  });

  it("searches without Turkish letters and opens what it finds", () => {
    page({ section: "changelog" });
    type(search(), "1.5");
    expect(cards().map((c) => [c.querySelector("strong")!.textContent, c.open])).toEqual([
      ["Tolvane 1.5.1", true],
      ["Tolvane 1.5.0", true],
    ]);
    expect(count()).toBe("2 sürüm bulundu");
    type(search(), "iyilestirme");
    expect(cards()).toHaveLength(4);
    click(byLabel<HTMLButtonElement>("Aramayı temizle"));
    expect(cards()).toHaveLength(15);
  });

  it("says when nothing matches", () => {
    page({ section: "changelog" });
    type(search(), "zzzz");
    expect(cards()).toHaveLength(0);
    expect(document.body.textContent).toContain("Sonuç bulunamadı");
    expect(count()).toBe("0 sürüm bulundu");
  });

  it("shows the English notes in English", () => {
    setInterfaceLanguage("en");
    page({ section: "changelog" });
    expect(cards()[0].querySelector("h4")!.textContent).toBe("Features");
  });
});

describe("in English", () => {
  // Every text of every section goes through the dictionary: no Turkish letter is left outside the
  // language names of the language choice.
  it.each(["appearance", "updates", "data", "changelog", "about"])(
    "shows %s in English",
    (section) => {
      setInterfaceLanguage("en");
      page({
        section,
        update: { phase: "error", downloaded: 0, version: "2.0.0", lastChecked: 0 },
        hasUpdate: true,
      });
      for (const select of document.querySelectorAll("select")) select.remove();
      expect(document.body.textContent).toContain("Data and privacy");
      expect(document.body.textContent).not.toMatch(/[çğıöşüÇĞİÖŞÜ]/);
    },
  );
});
