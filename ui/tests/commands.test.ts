// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DesktopBridge } from "../src/core/shell";

type Commands = typeof import("../src/core/commands");

interface Loaded {
  commands: Commands;
  setLanguage: (typeof import("../src/core/i18n"))["setInterfaceLanguage"];
  isBusy: (typeof import("../src/core/busy"))["isBusy"];
}

// The mode is fixed when the shell adapter loads, so each mode gets freshly loaded modules.
async function load(bridge?: DesktopBridge): Promise<Loaded> {
  vi.resetModules();
  if (bridge) window.__TOLVANE_SHELL__ = bridge;
  else delete window.__TOLVANE_SHELL__;
  const commands = await import("../src/core/commands");
  const { setInterfaceLanguage } = await import("../src/core/i18n");
  const { isBusy } = await import("../src/core/busy");
  return { commands, setLanguage: setInterfaceLanguage, isBusy };
}

function fakeBridge(reply: (name: string) => Promise<unknown> = async () => null) {
  const invoke = vi.fn((name: string, _args: Record<string, unknown>) => reply(name));
  const bridge: DesktopBridge = {
    desktop: true,
    invoke,
    listen: () => () => {},
    onCloseRequested: () => () => {},
  };
  return { bridge, invoke };
}

const report = (id: string, flowId: string) => ({ id, flowId });
const workspace = { version: 1 as const, activeId: "", collections: [] };

afterEach(() => {
  delete window.__TOLVANE_SHELL__;
  localStorage.clear();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("desktop mode", () => {
  it.each<[string, (c: Commands) => Promise<unknown>, string, Record<string, unknown>]>([
    [
      "sendRequest without context",
      (c) => c.sendRequest("s1", { method: "GET" }),
      "send_request",
      { id: "s1", input: { method: "GET" }, context: null },
    ],
    [
      "sendRequest with context",
      (c) => c.sendRequest("s1", {}, { collectionId: "c", requestId: "r", name: "n" }),
      "send_request",
      { id: "s1", input: {}, context: { collectionId: "c", requestId: "r", name: "n" } },
    ],
    ["cancelRequest", (c) => c.cancelRequest("s1"), "cancel_request", { id: "s1" }],
    ["resetCookies", (c) => c.resetCookies("c:base"), "reset_cookies", { scope: "c:base" }],
    ["saveWorkspace", (c) => c.saveWorkspace(workspace), "save_workspace", { workspace }],
    [
      "validateWorkspace",
      (c) => c.validateWorkspace(workspace),
      "validate_workspace",
      { workspace },
    ],
    ["getSecret", (c) => c.getSecret("zintu.var.1"), "get_secret", { reference: "zintu.var.1" }],
    [
      "setSecret",
      (c) => c.setSecret("zintu.var.1", "v"),
      "set_secret",
      { reference: "zintu.var.1", value: "v" },
    ],
    ["pickUpload", (c) => c.pickUpload(), "pick_upload", {}],
    [
      "saveTextFile",
      (c) => c.saveTextFile("a.txt", "text"),
      "save_text_file",
      { name: "a.txt", contents: "text" },
    ],
    [
      "saveBinaryFile",
      (c) => c.saveBinaryFile({ bodyBase64: "AAE=", contentType: "image/png" }, "a.png"),
      "save_binary_file",
      { name: "a.png", contents: "AAE=" },
    ],
    [
      "saveBinaryFile with an empty body",
      (c) => c.saveBinaryFile({ bodyBase64: "", contentType: "image/png" }, "empty.png"),
      "save_binary_file",
      { name: "empty.png", contents: "" },
    ],
    [
      "listHistory with defaults",
      (c) => c.listHistory(),
      "list_history",
      { offset: 0, collectionId: null },
    ],
    [
      "listHistory with an empty collection id",
      (c) => c.listHistory(30, ""),
      "list_history",
      { offset: 30, collectionId: null },
    ],
    [
      "listHistory with a collection",
      (c) => c.listHistory(30, "c"),
      "list_history",
      { offset: 30, collectionId: "c" },
    ],
    ["readHistory", (c) => c.readHistory("h"), "read_history", { id: "h" }],
    ["clearHistory", (c) => c.clearHistory(), "clear_history", {}],
    [
      "redactHistoryBinding",
      (c) => c.redactHistoryBinding("c", "r", "/token"),
      "redact_history_binding",
      { collectionId: "c", requestId: "r", pointer: "/token" },
    ],
    [
      "saveFlowReport",
      (c) => c.saveFlowReport(report("r1", "f")),
      "save_flow_report",
      { report: report("r1", "f") },
    ],
    ["listFlowReports", (c) => c.listFlowReports("f"), "list_flow_reports", { flowId: "f" }],
    [
      "fetchImportDocument",
      (c) => c.fetchImportDocument("  HTTPS://Example.com/a b.json "),
      "fetch_import_document",
      { url: "https://example.com/a%20b.json" },
    ],
    ["setAppLanguage", (c) => c.setAppLanguage("tr"), "set_app_language", { language: "tr" }],
    ["quitApp", (c) => c.quitApp(), "quit_app", {}],
    ["restartApp", (c) => c.restartApp(), "restart_app", {}],
    ["readClipboardText", (c) => c.readClipboardText(), "read_clipboard_text", {}],
  ])("%s calls its command with the argument keys", async (_, run, name, args) => {
    const { bridge, invoke } = fakeBridge(async () => "reply");
    const { commands } = await load(bridge);
    await expect(run(commands)).resolves.toBe("reply");
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(invoke).toHaveBeenCalledWith(name, args);
  });

  it.each<[string, (c: Commands) => Promise<unknown>]>([
    ["readHistory", (c) => c.readHistory("h")],
    ["getSecret", (c) => c.getSecret("zintu.var.1")],
    ["sendRequest", (c) => c.sendRequest("s", {})],
  ])("%s hands a native rejection on as the plain message text", async (_, run) => {
    const { bridge } = fakeBridge(() => Promise.reject("Geçmiş kaydı bulunamadı."));
    const { commands } = await load(bridge);
    await expect(run(commands)).rejects.toBe("Geçmiş kaydı bulunamadı.");
  });

  it.each<[string, (c: Commands) => Promise<unknown>, boolean]>([
    ["getSecret", (c) => c.getSecret("zintu.var.1"), true],
    ["setSecret", (c) => c.setSecret("zintu.var.1", "v"), true],
    ["pickUpload", (c) => c.pickUpload(), true],
    ["saveTextFile", (c) => c.saveTextFile("a", "b"), true],
    ["saveBinaryFile", (c) => c.saveBinaryFile({ bodyBase64: "AA==" }, "a"), true],
    ["saveFlowReport", (c) => c.saveFlowReport(report("r", "f")), true],
    ["sendRequest", (c) => c.sendRequest("s", {}), false],
    ["saveWorkspace", (c) => c.saveWorkspace(workspace), false],
  ])("%s keeps the interface busy while its call runs: %j", async (_, run, busy) => {
    let answer: ((value: unknown) => void) | undefined;
    const { bridge } = fakeBridge(() => new Promise((resolve) => (answer = resolve)));
    const { commands, isBusy } = await load(bridge);
    const pending = run(commands);
    await vi.waitFor(() => expect(answer).toBeDefined());
    expect(isBusy()).toBe(busy);
    answer?.(true);
    await pending;
    expect(isBusy()).toBe(false);
  });
});

describe("Browser preview", () => {
  let preview: Loaded;
  beforeEach(async () => {
    preview = await load();
  });

  it.each<[string, (c: Commands) => Promise<unknown>, string, string]>([
    [
      "sendRequest",
      (c) => c.sendRequest("s", {}),
      "Gerçek HTTP istekleri masaüstü uygulamasında gönderilir. Masaüstü uygulamasını açmak için make run komutunu çalıştırın. Tarayıcı önizlemesi yalnızca arayüz ve içe aktarma içindir.",
      "Real HTTP requests are sent by the desktop app. Run make run to open the desktop app. The browser preview is only for the interface and importing.",
    ],
    [
      "getSecret",
      (c) => c.getSecret("zintu.var.1"),
      "Güvenli sır deposu masaüstünde kullanılabilir.",
      "The credential store is available in the desktop app.",
    ],
    [
      "setSecret",
      (c) => c.setSecret("zintu.var.1", "v"),
      "Güvenli sır saklama yalnızca masaüstünde kullanılabilir.",
      "Secure secret storage is available only in the desktop app.",
    ],
    [
      "pickUpload",
      (c) => c.pickUpload(),
      "Dosya yüklemek için masaüstü uygulamasını açın.",
      "Open the desktop app to upload files.",
    ],
    [
      "resetCookies",
      (c) => c.resetCookies("c1:base"),
      "Gerçek HTTP istekleri masaüstü uygulamasında gönderilir. Masaüstü uygulamasını açmak için make run komutunu çalıştırın. Tarayıcı önizlemesi yalnızca arayüz ve içe aktarma içindir.",
      "Real HTTP requests are sent by the desktop app. Run make run to open the desktop app. The browser preview is only for the interface and importing.",
    ],
    [
      "fetchImportDocument",
      (c) => c.fetchImportDocument("https://example.com/openapi.yaml"),
      "URL’den indirme masaüstü uygulamasında kullanılabilir. Tarayıcı önizlemesinde dosya veya metin içe aktarımını kullanın.",
      "URL imports are available in the desktop app. Use file or text import in the browser preview.",
    ],
  ])("%s refuses with an error translated when it is raised", async (_, run, turkish, english) => {
    preview.setLanguage("tr");
    await expect(run(preview.commands)).rejects.toThrowError(new Error(turkish));
    preview.setLanguage("en");
    await expect(run(preview.commands)).rejects.toThrowError(new Error(english));
  });

  it.each<[string, (c: Commands) => Promise<unknown>, unknown]>([
    ["cancelRequest", (c) => c.cancelRequest("s"), null],
    ["setAppLanguage", (c) => c.setAppLanguage("en"), null],
    ["validateWorkspace", (c) => c.validateWorkspace(workspace), null],
    ["redactHistoryBinding", (c) => c.redactHistoryBinding("c", "r", "/p"), null],
    ["listHistory", (c) => c.listHistory(0, "c"), []],
  ])("%s answers without a native call", async (_, run, expected) => {
    await expect(run(preview.commands)).resolves.toEqual(expected);
  });

  it.each<[string, (c: Commands) => Promise<unknown>]>([
    ["recoverWorkspace", (c) => c.recoverWorkspace()],
    ["readHistory", (c) => c.readHistory("h")],
    ["clearHistory", (c) => c.clearHistory()],
    ["quitApp", (c) => c.quitApp()],
    ["restartApp", (c) => c.restartApp()],
  ])("%s has no preview branch: the call itself fails", async (_, run) => {
    await expect(run(preview.commands)).rejects.toBeInstanceOf(Error);
  });

  it("keeps the workspace in local storage across loads", async () => {
    const { commands } = preview;
    await expect(commands.loadWorkspace()).resolves.toBeNull();
    await commands.saveWorkspace(workspace);
    expect(localStorage.getItem("zintu-preview")).toBe(JSON.stringify(workspace));
    await expect((await load()).commands.loadWorkspace()).resolves.toEqual(workspace);
    localStorage.setItem("zintu-preview", "{broken");
    await expect(commands.loadWorkspace()).rejects.toThrow(
      "Incompatible workspace file; it was not overwritten.",
    );
  });

  it("keeps flow reports newest first, one per id, at most 50, listed by flow", async () => {
    const { commands } = preview;
    for (let i = 0; i < 52; i += 1)
      await commands.saveFlowReport(report(`r${i}`, i % 2 ? "odd" : "even"));
    await commands.saveFlowReport({ ...report("r50", "even"), again: true });
    const stored = JSON.parse(localStorage.getItem("tolvane-flow-reports")!) as { id: string }[];
    expect(stored).toHaveLength(50);
    expect(stored.slice(0, 3).map((r) => r.id)).toEqual(["r50", "r51", "r49"]);
    expect(stored.filter((r) => r.id === "r50")).toHaveLength(1);
    const odd = await commands.listFlowReports("odd");
    expect(odd.map((r) => r.id).slice(0, 2)).toEqual(["r51", "r49"]);
    expect(odd.every((r) => r.flowId === "odd")).toBe(true);
    await expect(commands.listFlowReports("none")).resolves.toEqual([]);
  });

  it("offers files as downloads and releases the address a second later", async () => {
    vi.useFakeTimers();
    const blobs: Blob[] = [];
    URL.createObjectURL = vi.fn((blob: Blob) => (blobs.push(blob), `blob:${blobs.length}`));
    URL.revokeObjectURL = vi.fn();
    const names: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      names.push(`${this.download} ${this.href}`);
    });

    await expect(preview.commands.saveTextFile("report.json", "{}")).resolves.toBe(true);
    await expect(
      preview.commands.saveBinaryFile({ bodyBase64: "AP8=", contentType: "" }, "x.bin"),
    ).resolves.toBe(true);
    await expect(
      preview.commands.saveBinaryFile({ bodyBase64: "", contentType: "image/png" }, "e.png"),
    ).resolves.toBe(true);
    expect(names).toEqual(["report.json blob:1", "x.bin blob:2", "e.png blob:3"]);
    expect(blobs.map((b) => b.type)).toEqual([
      "text/plain",
      "application/octet-stream",
      "image/png",
    ]);
    expect([...new Uint8Array(await blobs[1]!.arrayBuffer())]).toEqual([0, 255]);
    expect(blobs[2]!.size).toBe(0);
    expect(URL.revokeObjectURL).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1000);
    expect(URL.revokeObjectURL).toHaveBeenCalledTimes(3);
  });
});

describe("checks made before any call", () => {
  it.each<[string, string]>([
    ["not an address", "Enter a valid HTTP/HTTPS URL."],
    ["", "Enter a valid HTTP/HTTPS URL."],
    ["ftp://example.com/a.json", "Only HTTP and HTTPS URLs are supported."],
    [
      "https://user:secret@example.com/a.json",
      "URLs containing usernames or passwords are not supported.",
    ],
    [
      "https://user@example.com/a.json",
      "URLs containing usernames or passwords are not supported.",
    ],
  ])("fetchImportDocument refuses %j in both modes", async (url, message) => {
    for (const bridge of [fakeBridge().bridge, undefined]) {
      const { commands, setLanguage } = await load(bridge);
      setLanguage("en");
      await expect(commands.fetchImportDocument(url)).rejects.toThrowError(new Error(message));
    }
  });

  it.each([{}, { bodyBase64: "AA==", truncated: true }, { bodyBase64: null }])(
    "saveBinaryFile refuses %j without calling anything",
    async (response) => {
      const { bridge, invoke } = fakeBridge();
      const { commands, setLanguage } = await load(bridge);
      setLanguage("en");
      await expect(commands.saveBinaryFile(response, "x")).rejects.toThrowError(
        "Full binary response unavailable; send the request again.",
      );
      expect(invoke).not.toHaveBeenCalled();
    },
  );
});
