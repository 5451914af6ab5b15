// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import { isBusy } from "../../src/core/busy";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { Workspace } from "../../src/core/workspace";
import {
  WorkspaceBackupCard,
  type WorkspaceBackupCardProps,
} from "../../src/transfer/backup/WorkspaceBackupCard";
import {
  maxBackupBytes,
  readWorkspaceBackup,
  writeWorkspaceBackup,
} from "../../src/transfer/backup/workspaceBackup";
import { button, byLabel, click, errorText, settle } from "../collections/editorDom";
import { fire, mount, useComponentTests } from "../support/dom";
import { collection, savedRequest } from "../support/workspaceRecords";
import { sampleWorkspace } from "./backupFixture";

useComponentTests();

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((res) => (resolve = res));
  return { promise, resolve };
}

function card(props: Partial<WorkspaceBackupCardProps> = {}) {
  const effects = {
    saveTextFile: vi.fn(async (_name: string, _contents: string) => true),
    validateWorkspace: vi.fn(async (_workspace: Workspace): Promise<unknown> => null),
    onRestore: vi.fn(async (_workspace: Workspace) => {}),
  };
  const all = { workspace: sampleWorkspace(), enabled: true, ...effects, ...props };
  mount(<WorkspaceBackupCard {...all} />);
  return effects;
}

const backUpButton = () => button("Yedek al");
const restoreButton = () => button("Yedek dosyasından geri yükle…");
const statusText = () => document.querySelector("[role=status]")?.textContent ?? null;
const confirmation = () =>
  document.querySelector('[role=alertdialog][aria-label="Yedek dosyasını geri yüklemeyi onayla"]');

// Hands the hidden chooser a file, as the browser does after the dialog.
function chooseFile(file: { size: number; text(): Promise<string> }) {
  const chooser = byLabel("Yedek dosyası");
  Object.defineProperty(chooser, "files", { value: [file], configurable: true });
  fire(chooser, new Event("change", { bubbles: true }));
}

const fileOf = (text: string) => ({
  size: new TextEncoder().encode(text).length,
  text: async () => text,
});

const writtenBackup = () => writeWorkspaceBackup(sampleWorkspace()).text;

describe("WorkspaceBackupCard: backing up", () => {
  it("saves the backup under its name and says so", async () => {
    const { saveTextFile, validateWorkspace } = card();
    click(backUpButton());
    await settle();
    const [name, text] = saveTextFile.mock.calls[0];
    expect(name).toMatch(/^tolvane-backup-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-\d{3}Z\.json$/);
    expect(readWorkspaceBackup(text)).toEqual(sampleWorkspace());
    expect(validateWorkspace).toHaveBeenCalledWith(sampleWorkspace());
    expect(statusText()).toBe("Yedek dosyası kaydedildi.");
  });

  it("shows nothing when the save dialog is cancelled", async () => {
    card({ saveTextFile: vi.fn(async () => false) });
    click(backUpButton());
    await settle();
    expect(statusText()).toBeNull();
    expect(errorText()).toBeNull();
  });

  it("writes no file the native check refuses, and shows its message", async () => {
    const { saveTextFile } = card({
      validateWorkspace: vi.fn(() => Promise.reject("Genel değişken tablosu bozuk.")),
    });
    click(backUpButton());
    await settle();
    expect(saveTextFile).not.toHaveBeenCalled();
    expect(errorText()).toBe("Genel değişken tablosu bozuk.");
    expect(statusText()).toBeNull();
  });

  it("writes no backup of a timeout that would not survive the file", async () => {
    const workspace = sampleWorkspace();
    workspace.collections[0].requests[1].timeout = Infinity;
    const { saveTextFile } = card({ workspace });
    click(backUpButton());
    await settle();
    expect(saveTextFile).not.toHaveBeenCalled();
    expect(errorText()).toBe("Geçersiz veya desteklenmeyen Tolvane yedek dosyası.");
  });

  it("shows the save command's rejection unchanged", async () => {
    card({ saveTextFile: vi.fn(() => Promise.reject("Dosya yazılamadı.")) });
    click(backUpButton());
    await settle();
    expect(errorText()).toBe("Dosya yazılamadı.");
  });

  it("is busy, with a spinner and a held draft, while an operation runs", async () => {
    const save = deferred<boolean>();
    card({ saveTextFile: vi.fn(() => save.promise) });
    click(backUpButton());
    await settle();
    expect(byLabel("İşleniyor…")).toBeTruthy();
    expect(backUpButton().disabled).toBe(true);
    expect(restoreButton().disabled).toBe(true);
    expect(isBusy()).toBe(true);
    save.resolve(true);
    await settle();
    expect(document.querySelector('[aria-label="İşleniyor…"]')).toBeNull();
    expect(isBusy()).toBe(false);
    expect(backUpButton().disabled).toBe(false);
  });

  it("offers neither operation while not enabled", () => {
    card({ enabled: false });
    expect(backUpButton().disabled).toBe(true);
    expect(restoreButton().disabled).toBe(true);
  });
});

describe("WorkspaceBackupCard: restoring", () => {
  // The card's own backup, chosen again: the workspace restored is the one backed up.
  it("restores the chosen backup after the confirmation, ids kept", async () => {
    const { onRestore, validateWorkspace, saveTextFile } = card();
    click(backUpButton());
    await settle();
    validateWorkspace.mockClear();
    chooseFile(fileOf(saveTextFile.mock.calls[0][1]));
    await settle();
    expect(validateWorkspace).toHaveBeenCalledWith(sampleWorkspace());
    expect(confirmation()?.textContent).toContain(
      "Çalışma alanı seçilen yedekle değiştirilsin mi?",
    );
    expect(confirmation()?.textContent).toContain("2 koleksiyon, 7 istek, 0 akış");
    expect(isBusy()).toBe(true);
    click(button("Yedeği geri yükle"));
    await settle();
    expect(onRestore).toHaveBeenCalledTimes(1);
    expect(onRestore.mock.calls[0][0]).toEqual(sampleWorkspace());
    expect(confirmation()).toBeNull();
    expect(isBusy()).toBe(false);
  });

  it.each([
    ["tr", "1 koleksiyon, 1.200 istek, 0 akış"],
    ["en", "1 collection, 1,200 requests, 0 flows"],
  ] as const)("groups a large backup's counts in %s", async (language, counts) => {
    const requests = Array.from({ length: 1200 }, (_, i) => savedRequest(`q${i}`, `Q${i}`));
    const large = {
      ...sampleWorkspace(),
      activeId: "q0",
      collections: [collection("c", "C", { requests })],
    };
    card();
    chooseFile(fileOf(writeWorkspaceBackup(large).text));
    // The confirmation is drawn once the file is read, in the language current then.
    setInterfaceLanguage(language);
    await settle();
    expect(document.querySelector(".backup-confirmation")?.textContent).toContain(counts);
  });

  it("closes the confirmation on Vazgeç without restoring", async () => {
    const { onRestore } = card();
    chooseFile(fileOf(writtenBackup()));
    await settle();
    click(button("Vazgeç"));
    expect(confirmation()).toBeNull();
    expect(onRestore).not.toHaveBeenCalled();
  });

  it("refuses a file above 25,000,000 bytes without reading it", async () => {
    const text = vi.fn(async () => "");
    card();
    chooseFile({ size: maxBackupBytes + 1, text });
    await settle();
    expect(text).not.toHaveBeenCalled();
    expect(errorText()).toBe("Yedek dosyası 25 MB sınırını aşıyor.");
    expect(confirmation()).toBeNull();
  });

  it("opens no confirmation for a backup the native check refuses", async () => {
    const text = writtenBackup();
    card({
      validateWorkspace: vi.fn(() =>
        Promise.reject("İstek alanları bozuk; mevcut dosya korunuyor."),
      ),
    });
    chooseFile(fileOf(text));
    await settle();
    expect(errorText()).toBe("İstek alanları bozuk; mevcut dosya korunuyor.");
    expect(confirmation()).toBeNull();
  });

  it.each([
    ["that is no backup", () => '{"format":"zintu-collection","version":1}'],
    [
      "that names a member twice",
      () => writtenBackup().replace('"workspace": {', '"workspace": {"collections": [],'),
    ],
  ])("refuses a file %s", async (_, text) => {
    const { validateWorkspace } = card();
    chooseFile(fileOf(text()));
    await settle();
    expect(errorText()).toBe("Geçersiz veya desteklenmeyen Tolvane yedek dosyası.");
    expect(validateWorkspace).not.toHaveBeenCalled();
    expect(confirmation()).toBeNull();
  });

  it("keeps the confirmation open with the message when the restore's save fails", async () => {
    const text = writtenBackup();
    card({ onRestore: vi.fn(() => Promise.reject("Disk dolu.")) });
    chooseFile(fileOf(text));
    await settle();
    click(button("Yedeği geri yükle"));
    await settle();
    expect(errorText()).toBe("Disk dolu.");
    expect(confirmation()).not.toBeNull();
  });

  it("closes an open confirmation when another file is chosen", async () => {
    const text = writtenBackup();
    card();
    chooseFile(fileOf(text));
    await settle();
    chooseFile({ size: maxBackupBytes + 1, text: async () => "" });
    await settle();
    expect(confirmation()).toBeNull();
  });
});
