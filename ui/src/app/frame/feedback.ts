// Frame actions whose outcome the toast reports.
import type { ShowToast } from "../../components/toast/useToast";

// Copies a text for the tree's copy-URL action and says how it went.
export async function copyWithToast(text: string, toast: ShowToast): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
    toast("success", "Panoya kopyalandı");
  } catch {
    toast("failure", "Panoya erişilemedi. Metni seçip kopyalayabilirsiniz.");
  }
}
