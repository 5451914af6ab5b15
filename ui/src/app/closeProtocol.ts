// Closing the window: stop a running flow, save the workspace behind any save under way, wait for
// the flow reports being saved, then quit. A failure keeps the window open with the reason, and
// the next close request runs everything again.
import { composeMessage } from "../core/messageText";
import { failureMessage } from "../core/workspaceStore";

export interface CloseSteps {
  isClosing(): boolean;
  setClosing(closing: boolean): void;
  isApplyingUpdate(): boolean;
  stopFlow: (() => void) | undefined;
  // Saves the latest workspace unless the load has not answered or failed.
  saveLatest(): Promise<unknown>;
  waitForReportSaves(): Promise<unknown>;
  quit(): Promise<unknown>;
  showError(message: string): void;
}

export async function saveAndQuit(steps: CloseSteps): Promise<void> {
  if (steps.isClosing() || steps.isApplyingUpdate()) return;
  steps.setClosing(true);
  let failed = true;
  try {
    steps.stopFlow?.();
    await steps.saveLatest();
    await steps.waitForReportSaves();
    await steps.quit();
    failed = false;
  } catch (error) {
    steps.showError(
      composeMessage("Kapatmadan önce kayıt yapılamadı: {0}", [failureMessage(error)]),
    );
  } finally {
    if (failed) steps.setClosing(false);
  }
}
