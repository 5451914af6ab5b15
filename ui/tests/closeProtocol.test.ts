import { describe, expect, it, vi } from "vitest";
import { saveAndQuit, type CloseSteps } from "../src/app/closeProtocol";
import { setInterfaceLanguage } from "../src/core/i18n";

function steps(overrides: Partial<CloseSteps> = {}) {
  let closing = false;
  const order: string[] = [];
  const errors: string[] = [];
  const all: CloseSteps = {
    isClosing: () => closing,
    setClosing: (flag) => {
      closing = flag;
    },
    isApplyingUpdate: () => false,
    stopFlow: () => order.push("stop"),
    saveLatest: async () => order.push("save"),
    waitForReportSaves: async () => order.push("reports"),
    quit: async () => order.push("quit"),
    showError: (message) => errors.push(message),
    ...overrides,
  };
  return { all, order, errors, closing: () => closing };
}

describe("saving and quitting", () => {
  it("stops the flow, saves, waits for the reports, then quits", async () => {
    const close = steps();
    await saveAndQuit(close.all);
    expect(close.order).toEqual(["stop", "save", "reports", "quit"]);
    expect(close.closing()).toBe(true);
  });

  it("runs once while a close is under way, and not at all while an update is applied", async () => {
    const close = steps();
    const first = saveAndQuit(close.all);
    await saveAndQuit(close.all);
    await first;
    expect(close.order.filter((step) => step === "save")).toHaveLength(1);
    const updating = steps({ isApplyingUpdate: () => true });
    await saveAndQuit(updating.all);
    expect(updating.order).toEqual([]);
  });

  it.each<[string, Partial<CloseSteps>]>([
    ["a failed save", { saveLatest: () => Promise.reject("Disk dolu") }],
    ["a failed quit", { quit: () => Promise.reject("Disk dolu") }],
    [
      "a stop that throws",
      {
        stopFlow: () => {
          throw new Error("Disk dolu");
        },
      },
    ],
  ])("%s shows the reason and lets the next close run", async (_, failing) => {
    setInterfaceLanguage("tr");
    const close = steps(failing);
    await saveAndQuit(close.all);
    expect(close.errors).toEqual(["Kapatmadan önce kayıt yapılamadı: Disk dolu"]);
    expect(close.closing()).toBe(false);
    const retry = vi.fn(async () => {});
    await saveAndQuit({
      ...close.all,
      quit: retry,
      saveLatest: async () => {},
      stopFlow: undefined,
    });
    expect(retry).toHaveBeenCalledTimes(1);
  });
});
