// The interface's one contact with the desktop shell. The shell injects its bridge as
// `window.__TOLVANE_SHELL__` before the page loads; without it the interface runs as the Browser
// preview. Nothing else in the interface reads the bridge.

export type CommandName =
  | "send_request"
  | "cancel_request"
  | "reset_cookies"
  | "load_workspace"
  | "save_workspace"
  | "validate_workspace"
  | "recover_workspace"
  | "get_secret"
  | "set_secret"
  | "pick_upload"
  | "save_text_file"
  | "save_binary_file"
  | "list_history"
  | "read_history"
  | "clear_history"
  | "redact_history_binding"
  | "save_flow_report"
  | "list_flow_reports"
  | "fetch_import_document"
  | "set_app_language"
  | "quit_app"
  | "restart_app"
  | "read_clipboard_text";

// "tolvane-paste": the window's Paste (its menu item, Ctrl+V, Shift+Insert, Ctrl+Shift+V), which
// the page carries out itself; the shell holds the user's later input until the handler's promise
// settles.
export type ShellEvent = "tolvane-open-settings" | "tolvane-save-and-exit" | "tolvane-paste";

// The shell's own update service, which the permission list grants to the page beside the
// application's commands, and the event that reports a download's progress.
export type UpdateServiceCall =
  | "plugin:updater|check"
  | "plugin:updater|download"
  | "plugin:updater|install"
  | "plugin:resources|close";
export const updateDownloadEvent = "tolvane-update-download";

export type CommandArgs = Record<string, unknown>;
export type Unlisten = () => void;

export interface DesktopBridge {
  desktop: true;
  // Resolves with the command's reply; rejects with the native message text, a plain string.
  invoke(name: string, args: CommandArgs): Promise<unknown>;
  // The same with the argument object already written as JSON text.
  invokeJson?(name: string, argsJson: string): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Unlisten;
  onCloseRequested(handler: () => void): Unlisten;
}

declare global {
  interface Window {
    __TOLVANE_SHELL__?: DesktopBridge;
  }
}

function findBridge(): DesktopBridge | null {
  const candidate = (globalThis as { __TOLVANE_SHELL__?: Partial<DesktopBridge> })
    .__TOLVANE_SHELL__;
  return candidate?.desktop === true ? (candidate as DesktopBridge) : null;
}

// Read once when the module loads: the mode never changes during the life of the document.
const bridge = findBridge();

export function isDesktop(): boolean {
  return bridge !== null;
}

// A rejection is handed on exactly as the native side gave it. In the Browser preview there is no
// command channel, so the call fails.
export async function invokeCommand(name: CommandName, args: CommandArgs = {}): Promise<unknown> {
  if (!bridge) throw new Error(`No desktop command channel for ${name}.`);
  return bridge.invoke(name, args);
}

// For documents written as JSON text in pieces (see jsonPieces): the bridge sends the text as it
// is, without writing the whole document again in one go.
export async function invokeCommandJson(name: CommandName, argsJson: string): Promise<unknown> {
  if (!bridge) throw new Error(`No desktop command channel for ${name}.`);
  return bridge.invokeJson
    ? bridge.invokeJson(name, argsJson)
    : bridge.invoke(name, JSON.parse(argsJson) as CommandArgs);
}

export async function invokeUpdateService(
  name: UpdateServiceCall,
  args: CommandArgs,
): Promise<unknown> {
  if (!bridge) throw new Error(`No desktop command channel for ${name}.`);
  return bridge.invoke(name, args);
}

const noop: Unlisten = () => {};

export function listenUpdateDownload(handler: (payload: unknown) => void): Unlisten {
  return bridge ? bridge.listen(updateDownloadEvent, handler) : noop;
}

export function listenShellEvent(
  event: ShellEvent,
  handler: () => void | Promise<unknown>,
): Unlisten {
  return bridge ? bridge.listen(event, () => handler()) : noop;
}

export function onCloseRequested(handler: () => void): Unlisten {
  return bridge ? bridge.onCloseRequested(handler) : noop;
}
