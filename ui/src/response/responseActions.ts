// Saving and copying a response, with their outcome reported as one toast line (a dictionary key
// or a failure's own text, marked as a failure). The file dialog and the clipboard are passed in.
import type { ShowToast } from "../components/toast/useToast";
import { failureMessage } from "../core/workspaceStore";
import { responseFileName } from "./fileName";
import type { ViewedResponse } from "./responseRecord";

export interface SaveEffects {
  saveText(name: string, contents: string): Promise<boolean>;
  saveBinary(response: ViewedResponse, name: string): Promise<boolean>;
}

export interface Clipboard {
  writeText(text: string): Promise<void>;
}

export const savedToast = "Dosya kaydedildi.";
export const copiedToast = "Panoya kopyalandı";
export const copyRefusedToast = "Panoya erişilemedi. Metni seçip kopyalayabilirsiniz.";

// A binary response is saved from its bytes; any other from its body exactly as received. The
// binary save reports only failures; a cancelled dialog reports nothing.
export async function saveResponse(
  response: ViewedResponse,
  effects: SaveEffects,
  toast: ShowToast,
): Promise<void> {
  const name = responseFileName(response);
  try {
    if (response.binary) await effects.saveBinary(response, name);
    else if (await effects.saveText(name, response.body)) toast("success", savedToast);
  } catch (error) {
    toast("failure", failureMessage(error));
  }
}

// Writes the text to the clipboard; true when it was written.
export async function copyText(text: string, clipboard: Clipboard | undefined): Promise<boolean> {
  try {
    if (clipboard === undefined) return false;
    await clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

export function systemClipboard(): Clipboard | undefined {
  return typeof navigator === "undefined" ? undefined : navigator.clipboard;
}
