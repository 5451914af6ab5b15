// Frame actions whose outcome the toast reports.

// Copies a text for the tree's copy-URL action and says how it went.
export async function copyWithToast(text: string, toast: (line: string) => void): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
    toast("Panoya kopyalandı");
  } catch {
    toast("Panoya erişilemedi. Metni seçip kopyalayabilirsiniz.");
  }
}
