// A clipboard for the component tests: it keeps what was written, or refuses every write.
import { vi } from "vitest";

export function installClipboard(granted: boolean): { written: string[] } {
  const written: string[] = [];
  const writeText = vi.fn(async (text: string) => {
    if (!granted) throw new DOMException("Write permission denied.", "NotAllowedError");
    written.push(text);
  });
  Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
  return { written };
}
