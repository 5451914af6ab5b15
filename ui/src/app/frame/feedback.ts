// Frame actions whose outcome the toast reports.
import { saveTextFile } from "../../core/commands";
import { failureMessage } from "../../core/workspaceStore";

// Copies a text for the tree's copy-URL action and says how it went.
export async function copyWithToast(text: string, toast: (line: string) => void): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
    toast("Panoya kopyalandı");
  } catch {
    toast("Panoya erişilemedi. Metni seçip kopyalayabilirsiniz.");
  }
}

// Saves an export through the native dialog and says how it went.
export async function saveTextWithToast(
  name: string,
  contents: string,
  toast: (line: string) => void,
): Promise<void> {
  try {
    if (await saveTextFile(name, contents)) toast("Dosya kaydedildi.");
  } catch (error) {
    toast(failureMessage(error));
  }
}
