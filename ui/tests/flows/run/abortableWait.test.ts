import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import { abortableWait } from "../../../src/flows/run/abortableWait";

beforeAll(() => setInterfaceLanguage("tr"));
beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("abortableWait", () => {
  it("completes after its time", async () => {
    let done = false;
    void abortableWait(300_000, new AbortController().signal).then(() => (done = true));
    await vi.advanceTimersByTimeAsync(299_999);
    expect(done).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(done).toBe(true);
  });

  it("fails at once when already cancelled, starting no timer", async () => {
    const abort = new AbortController();
    abort.abort();
    await expect(abortableWait(1_000, abort.signal)).rejects.toThrow("İptal edildi.");
    expect(vi.getTimerCount()).toBe(0);
  });

  it("fails as soon as cancellation is signalled and stops its timer", async () => {
    const abort = new AbortController();
    const waiting = abortableWait(1_000, abort.signal);
    await vi.advanceTimersByTimeAsync(10);
    abort.abort();
    await expect(waiting).rejects.toThrow("İptal edildi.");
    expect(vi.getTimerCount()).toBe(0);
  });
});
