import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import {
  backupCounts,
  checkWorkspaceShape,
  maxBackupBytes,
  readBackupFile,
  readWorkspaceBackup,
  exceedsBackupLimit,
  writeWorkspaceBackup,
} from "../../src/transfer/backup/workspaceBackup";
import { nativeWorkspaceCheck } from "../support/nativeWorkspaceCheck";
import { sampleWorkspace } from "./backupFixture";

const invalid = "Geçersiz veya desteklenmeyen Tolvane yedek dosyası.";
const oversized = "Yedek dosyası 25 MB sınırını aşıyor.";

beforeEach(() => setInterfaceLanguage("tr"));

const at = new Date(Date.UTC(2026, 11, 15, 3, 30, 10, 123));

describe("workspace backup file", () => {
  it("reads back the workspace it wrote, ids and secret references included", () => {
    const workspace = sampleWorkspace();
    const { name, text } = writeWorkspaceBackup(workspace, at);
    expect(name).toBe("tolvane-backup-2026-12-15T03-30-10-123Z.json");
    expect(Object.keys(JSON.parse(text))).toEqual(["format", "version", "createdAt", "workspace"]);
    expect(text.startsWith('{\n  "format": "tolvane-workspace-backup",\n  "version": 1,')).toBe(
      true,
    );
    expect(JSON.parse(text).createdAt).toBe("2026-12-15T03:30:10.123Z");
    expect(readWorkspaceBackup(text)).toEqual(workspace);
  });

  it("writes only what the native check accepts on restore", () => {
    const { text } = writeWorkspaceBackup(sampleWorkspace(), at);
    expect(nativeWorkspaceCheck([readWorkspaceBackup(text)])).toEqual(["ok"]);
  });

  it.each([
    ["an unknown format", { format: "zintu-collection" }],
    ["a version given as text", { version: "1" }],
    ["a missing creation time", { createdAt: undefined }],
  ])("refuses a document with %s", (_, change) => {
    const document = { ...JSON.parse(writeWorkspaceBackup(sampleWorkspace(), at).text), ...change };
    expect(() => readWorkspaceBackup(JSON.stringify(document))).toThrow(invalid);
  });

  it.each(["", "not json", "[]", "null", '"text"'])("refuses %j as no backup", (text) => {
    expect(() => readWorkspaceBackup(text)).toThrow(invalid);
  });

  // JSON.parse would keep the second of each pair and drop the first without a word: such a file
  // is damaged, as it is to the native load and recovery.
  it.each([
    ["the wrapper's version", '"version": 1,', '"version": 1,\n  "version": 1,'],
    ["the workspace's collections", '"workspace": {', '"workspace": {\n    "collections": [],'],
    ["a request's method", '"method": "', '"method": "DELETE", "method": "'],
    ["a name spelled with an escape", '"workspace": {', '"workspace": {"\\u0061ctiveId": "",'],
  ])("refuses a backup that names %s twice", (_, member, repeated) => {
    const text = writeWorkspaceBackup(sampleWorkspace(), at).text.replace(member, repeated);
    expect(JSON.parse(text)).toBeTruthy();
    expect(() => readWorkspaceBackup(text)).toThrow(invalid);
  });
});

describe("25,000,000-byte limit", () => {
  const utf8Length = (text: string) => Buffer.byteLength(text);

  // A backup padded with a request body until its text has exactly `bytes` UTF-8 bytes. The
  // widths of characters are the subject of the table below; here one-byte padding keeps the
  // 25 MB texts cheap.
  function backupOfBytes(bytes: number): string {
    const workspace = sampleWorkspace();
    const base = utf8Length(writeWorkspaceBackup(workspace, at).text);
    workspace.collections[0].requests[0].body = "x".repeat(bytes - base);
    const { text } = writeWorkspaceBackup(workspace, at);
    expect(utf8Length(text)).toBe(bytes);
    return text;
  }

  // The same document with one byte of trailing white space, which JSON allows, is one byte over.
  it("accepts a text of exactly the limit and refuses one byte more, on reading", () => {
    const text = backupOfBytes(maxBackupBytes);
    expect(readWorkspaceBackup(text).activeId).toBe("r-1");
    expect(() => readWorkspaceBackup(`${text} `)).toThrow(oversized);
  }, 30_000);

  it("refuses to write a backup above the limit", () => {
    const workspace = sampleWorkspace();
    workspace.collections[0].requests[0].body = "x".repeat(maxBackupBytes);
    expect(() => writeWorkspaceBackup(workspace, at)).toThrow(oversized);
  }, 30_000);

  it("refuses a file above the limit before reading it", async () => {
    let read = false;
    const file = {
      size: maxBackupBytes + 1,
      text: async () => {
        read = true;
        return "";
      },
    };
    await expect(readBackupFile(file)).rejects.toThrow(oversized);
    expect(read).toBe(false);
    const text = writeWorkspaceBackup(sampleWorkspace(), at).text;
    await expect(readBackupFile({ size: maxBackupBytes, text: async () => text })).resolves.toEqual(
      sampleWorkspace(),
    );
  });

  // Around a limit in every width a UTF-16 unit can take: one, two and three bytes, a pair of
  // four, and a lone surrogate written as the three bytes of the replacement character.
  const limit = 25;
  it.each([
    ["one-byte", "x".repeat(limit), "x"],
    ["two-byte", "ç".repeat((limit - 1) / 2) + "x", "x"],
    ["three-byte", "€".repeat((limit - 1) / 3) + "x", "x"],
    ["four-byte", "😀".repeat((limit - 1) / 4) + "x", "x"],
    ["lone-surrogate", "\ud800".repeat((limit - 1) / 3) + "x", "x"],
    ["mixed", "€".repeat((limit - 1) / 3) + "x", "ç"],
  ])("measures %s text to the byte", (_, atLimit, more) => {
    expect(utf8Length(atLimit)).toBe(limit);
    expect(exceedsBackupLimit(atLimit, limit)).toBe(false);
    expect(exceedsBackupLimit(atLimit + more, limit)).toBe(true);
  });
});

describe("checkWorkspaceShape", () => {
  // The document as loose JSON, so a case can break any member.
  type Loose = any;
  type Change = (document: Loose) => void;
  const looseSample = () => sampleWorkspace() as unknown as Loose;
  const first = (d: Loose) => d.collections[0];
  const request = (d: Loose) => first(d).requests[0];

  const refused: [string, Change][] = [
    ["a version other than the number 1", (d) => (d.version = "1")],
    ["no active id", (d) => delete d.activeId],
    ["collections not a list", (d) => (d.collections = {})],
    ["global variables null", (d) => (d.variables = null)],
    ["a row without enabled", (d) => delete d.variables[0].enabled],
    ["a row with a numeric value", (d) => (d.variables[0].value = 1)],
    ["a collection without variables", (d) => delete first(d).variables],
    ["a collection without a name", (d) => delete first(d).name],
    ["requests not a list", (d) => (first(d).requests = null)],
    ["a request with a missing folder", (d) => delete request(d).folder],
    ["a request without headers", (d) => delete request(d).headers],
    ["a request with bad query rows", (d) => (request(d).query = [{ id: "q" }])],
    ["a timeout given as text", (d) => (request(d).timeout = "30")],
    ["a timeout that is NaN", (d) => (request(d).timeout = NaN)],
    ["an infinite timeout", (d) => (request(d).timeout = Infinity)],
    ["a negative infinite timeout", (d) => (request(d).timeout = -Infinity)],
    ["environments not a list", (d) => (first(d).environments = {})],
    ["an environment without variables", (d) => delete first(d).environments[0].variables],
    ["a folder without a path", (d) => delete first(d).folders[0].path],
    ["tabs holding a number", (d) => (d.tabs = [1])],
    ["pinned tabs not a list", (d) => (d.pinnedTabs = "r-1")],
  ];

  it.each(refused)("refuses %s", (_, change) => {
    const document = looseSample();
    change(document);
    expect(() => checkWorkspaceShape(document)).toThrow(invalid);
  });

  const accepted: [string, Change][] = [
    [
      "no global variables, environments, folders or tabs",
      (d) => {
        delete d.variables;
        delete first(d).environments;
        delete first(d).folders;
        delete d.tabs;
        delete d.pinnedTabs;
      },
    ],
    ["rows with members it does not look at", (d) => (d.variables[0].note = 5)],
    ["a zero timeout", (d) => (request(d).timeout = 0)],
    ["no collections", (d) => (d.collections = [])],
  ];

  it.each(accepted)("accepts %s", (_, change) => {
    const document = looseSample();
    change(document);
    expect(checkWorkspaceShape(document)).toBe(document);
  });

  it("raises the flow check's own message for flows beyond its limits", () => {
    const workspace = { ...sampleWorkspace(), flows: Array.from({ length: 101 }, () => ({})) };
    expect(() => checkWorkspaceShape(workspace)).toThrow("En fazla 100 akış desteklenir.");
  });

  it("refuses to write a workspace with a timeout JSON cannot keep", () => {
    const workspace = sampleWorkspace();
    workspace.collections[0].requests[0].timeout = NaN;
    expect(() => writeWorkspaceBackup(workspace, at)).toThrow(invalid);
  });
});

describe("backupCounts", () => {
  it("counts collections, all their requests and the flows", () => {
    expect(backupCounts(sampleWorkspace())).toEqual({ collections: 2, requests: 7, flows: 0 });
  });
});
