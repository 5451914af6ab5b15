// One wrapper per native command. Each passes the command's argument keys (absent optional
// values as null), returns the reply as the shell delivers it and hands a rejection on unchanged:
// the native message text. In the Browser preview each wrapper does what its command can do
// there: refuse with a translated message, do nothing, or keep its data in the browser.
import { withBusy } from "./busy";
import { translate, type Language } from "./i18n";
import { writeJsonInPieces } from "./jsonPieces";
import { invokeCommand, invokeCommandJson, isDesktop } from "./shell";
import { enqueue } from "./saveQueue";
import { wellFormedDocument } from "./wellFormed";
import { checkedWorkspace, incompatibleWorkspace } from "./workspaceCheck";
import type { Workspace } from "./workspace";

// Records of the request engine, the history and the flow reports; their shapes belong to those
// parts of the interface.
export type RequestInput = Record<string, unknown>;
export type ResponseOutput = Record<string, unknown>;
export type HistorySummary = Record<string, unknown>;
export type HistoryEntry = Record<string, unknown>;
export type FlowReport = { id: string; flowId: string } & Record<string, unknown>;

export interface RequestContext {
  collectionId: string;
  requestId: string;
  name: string;
  environmentId?: string | null;
}

export interface PickedFile {
  path: string;
  filename: string;
  size: number;
}

export interface ImportDocument {
  text: string;
  filename: string;
}

export interface BinaryResponse {
  bodyBase64?: string | null;
  truncated?: boolean;
  contentType?: string | null;
}

export const previewWorkspaceKey = "zintu-preview";
export const previewFlowReportsKey = "tolvane-flow-reports";
const previewFlowReportLimit = 50;

const refusals = {
  send: "Gerçek HTTP istekleri masaüstü uygulamasında gönderilir. Masaüstü uygulamasını açmak için make run komutunu çalıştırın. Tarayıcı önizlemesi yalnızca arayüz ve içe aktarma içindir.",
  getSecret: "Güvenli sır deposu masaüstünde kullanılabilir.",
  setSecret: "Güvenli sır saklama yalnızca masaüstünde kullanılabilir.",
  pickUpload: "Dosya yüklemek için masaüstü uygulamasını açın.",
  fetchImport:
    "URL’den indirme masaüstü uygulamasında kullanılabilir. Tarayıcı önizlemesinde dosya veya metin içe aktarımını kullanın.",
} as const;

// Raised in the interface: an error whose message is already in the current language.
function failure(text: string): Error {
  return new Error(translate(text));
}

function call<T>(name: Parameters<typeof invokeCommand>[0], args?: Record<string, unknown>) {
  return invokeCommand(name, args) as Promise<T>;
}

function offerDownload(name: string, blob: Blob): void {
  const address = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = address;
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(address), 1000);
}

function readPreviewFlowReports(): FlowReport[] {
  const text = localStorage.getItem(previewFlowReportsKey);
  return text === null ? [] : (JSON.parse(text) as FlowReport[]);
}

// Request engine

export async function sendRequest(
  id: string,
  input: RequestInput,
  context?: RequestContext | null,
): Promise<ResponseOutput> {
  if (!isDesktop()) throw failure(refusals.send);
  return call("send_request", { id, input, context: context ?? null });
}

export async function cancelRequest(id: string): Promise<null> {
  if (!isDesktop()) return null;
  return call("cancel_request", { id });
}

// The preview sends nothing, so it has no cookies to clear: it says so as a refused send does.
export async function resetCookies(scope: string): Promise<null> {
  if (!isDesktop()) throw failure(refusals.send);
  return call("reset_cookies", { scope });
}

// Workspace files. Saves join the one save queue; a loaded document must pass the compatibility
// check before anything uses it.

export async function loadWorkspace(): Promise<Workspace | null> {
  let document: unknown;
  if (isDesktop()) {
    document = await call("load_workspace");
  } else {
    const text = localStorage.getItem(previewWorkspaceKey);
    try {
      document = text === null ? null : (JSON.parse(text) as unknown);
    } catch {
      throw failure(incompatibleWorkspace);
    }
  }
  return document === null ? null : checkedWorkspace(document);
}

// `workspace` may be a function read when the save starts; when it gives nothing, nothing is
// saved.
export function saveWorkspace(workspace: Workspace | (() => Workspace | null)): Promise<null> {
  return enqueue(async () => {
    const latest = typeof workspace === "function" ? workspace() : workspace;
    if (latest === null) return null;
    // Written in pieces: a large workspace must not hold the interface thread while it is saved.
    const text = await writeJsonInPieces(latest);
    if (!isDesktop()) {
      localStorage.setItem(previewWorkspaceKey, text);
      return null;
    }
    return (await invokeCommandJson("save_workspace", `{"workspace":${text}}`)) as null;
  });
}

export async function validateWorkspace(workspace: Workspace): Promise<null> {
  if (!isDesktop()) return null;
  return call("validate_workspace", { workspace: wellFormedDocument(workspace) });
}

// Joins the save queue too, so no save asked for earlier can overwrite the recovered file.
export function recoverWorkspace(): Promise<Workspace> {
  return enqueue(async () => checkedWorkspace(await call("recover_workspace")));
}

// Credential store

export async function getSecret(reference: string): Promise<string> {
  if (!isDesktop()) throw failure(refusals.getSecret);
  return withBusy(() => call<string>("get_secret", { reference }));
}

export async function setSecret(reference: string, value: string): Promise<null> {
  if (!isDesktop()) throw failure(refusals.setSecret);
  return withBusy(() => call<null>("set_secret", { reference, value }));
}

// Files

export async function pickUpload(): Promise<PickedFile | null> {
  if (!isDesktop()) throw failure(refusals.pickUpload);
  return withBusy(() => call<PickedFile | null>("pick_upload"));
}

export async function saveTextFile(name: string, contents: string): Promise<boolean> {
  if (!isDesktop()) {
    offerDownload(name, new Blob([contents], { type: "text/plain" }));
    return true;
  }
  return withBusy(() => call<boolean>("save_text_file", { name, contents }));
}

export async function saveBinaryFile(response: BinaryResponse, name: string): Promise<boolean> {
  // The empty text is a complete empty body: it saves as an empty file.
  const contents = response.bodyBase64;
  if (typeof contents !== "string" || response.truncated === true) {
    throw failure("Tam binary yanıt mevcut değil; isteği yeniden gönderin.");
  }
  if (!isDesktop()) {
    const bytes = Uint8Array.from(atob(contents), (c) => c.charCodeAt(0));
    offerDownload(
      name,
      new Blob([bytes], { type: response.contentType || "application/octet-stream" }),
    );
    return true;
  }
  return withBusy(() => call<boolean>("save_binary_file", { name, contents }));
}

// History

export async function listHistory(
  offset = 0,
  collectionId?: string | null,
): Promise<HistorySummary[]> {
  if (!isDesktop()) return [];
  return call("list_history", { offset, collectionId: collectionId || null });
}

export function readHistory(id: string): Promise<HistoryEntry> {
  return call("read_history", { id });
}

export function clearHistory(): Promise<null> {
  return call("clear_history");
}

export async function redactHistoryBinding(
  collectionId: string,
  requestId: string,
  pointer: string,
): Promise<null> {
  if (!isDesktop()) return null;
  return call("redact_history_binding", { collectionId, requestId, pointer });
}

// Flow reports: in the preview one list of all flows, the most recently saved first.

export async function saveFlowReport(report: FlowReport): Promise<null> {
  if (!isDesktop()) {
    const others = readPreviewFlowReports().filter((stored) => stored.id !== report.id);
    const kept = [report, ...others].slice(0, previewFlowReportLimit);
    localStorage.setItem(previewFlowReportsKey, JSON.stringify(kept));
    return null;
  }
  return withBusy(() => call<null>("save_flow_report", { report }));
}

export async function listFlowReports(flowId: string): Promise<FlowReport[]> {
  if (!isDesktop()) return readPreviewFlowReports().filter((report) => report.flowId === flowId);
  return call("list_flow_reports", { flowId });
}

// Import download: the address is checked here first, in both modes.

export async function fetchImportDocument(url: string): Promise<ImportDocument> {
  let address: URL;
  try {
    address = new URL(url.trim());
  } catch {
    throw failure("Geçerli bir HTTP/HTTPS adresi girin.");
  }
  if (address.protocol !== "http:" && address.protocol !== "https:") {
    throw failure("Yalnızca HTTP ve HTTPS adresleri desteklenir.");
  }
  if (address.username !== "" || address.password !== "") {
    throw failure("Kullanıcı adı veya şifre içeren adresler desteklenmiyor.");
  }
  if (!isDesktop()) throw failure(refusals.fetchImport);
  return call("fetch_import_document", { url: address.href });
}

// Application

export async function setAppLanguage(language: Language): Promise<null> {
  if (!isDesktop()) return null;
  return call("set_app_language", { language });
}

export function quitApp(): Promise<null> {
  return call("quit_app");
}

export function restartApp(): Promise<null> {
  return call("restart_app");
}

// The clipboard's text as the desktop reads it, null when it holds none. Desktop only: the
// Browser preview has no command channel, so the call fails there.
export function readClipboardText(): Promise<string | null> {
  return call("read_clipboard_text");
}
