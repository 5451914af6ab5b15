import { useEffect, useRef } from "react";
import { quitApp } from "../core/commands";
import { isDesktop, listenShellEvent, onCloseRequested } from "../core/shell";
import { waitForReportSaves } from "../flows/reportSaves";
import { saveAndQuit } from "./closeProtocol";

export interface CloseContext {
  saveLatest(): Promise<unknown>;
  stopFlow: (() => void) | undefined;
  isApplyingUpdate(): boolean;
  showError(message: string): void;
}

// In the desktop mode, a close request of the window and "tolvane-save-and-exit" both run the
// close protocol, once at a time. Returns the closing flag, which holds back new flow runs.
export function useCloseProtocol(context: CloseContext): { current: boolean } {
  const closing = useRef(false);
  const latest = useRef(context);
  latest.current = context;
  useEffect(() => {
    if (!isDesktop()) return;
    const run = () =>
      void saveAndQuit({
        isClosing: () => closing.current,
        setClosing: (flag) => (closing.current = flag),
        isApplyingUpdate: () => latest.current.isApplyingUpdate(),
        stopFlow: latest.current.stopFlow,
        saveLatest: () => latest.current.saveLatest(),
        waitForReportSaves,
        quit: quitApp,
        showError: (message) => latest.current.showError(message),
      });
    const stops = [onCloseRequested(run), listenShellEvent("tolvane-save-and-exit", run)];
    return () => stops.forEach((stop) => stop());
  }, []);
  return closing;
}
