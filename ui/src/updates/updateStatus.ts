// The update controller's state as the views show it, and its one-line status text.
import { translate } from "../core/i18n";

export type UpdatePhase =
  | "idle"
  | "checking"
  | "current"
  | "downloading"
  | "waiting"
  | "saving"
  | "installing"
  | "restarting"
  | "error";

export interface UpdateState {
  phase: UpdatePhase;
  downloaded: number;
  total?: number;
  version?: string;
  lastChecked?: number;
  error?: string;
}

export const idleUpdateState: UpdateState = { phase: "idle", downloaded: 0 };

export function isApplying(state: UpdateState): boolean {
  return state.phase === "saving" || state.phase === "installing" || state.phase === "restarting";
}

// The download's share in whole percent as the status line shows it, or null while no length is
// known. Halves round up; Math.round does exactly that for the non-negative shares here.
export function downloadPercent(state: UpdateState): number | null {
  if (!state.total || state.total <= 0) return null;
  return Math.min(100, Math.round((state.downloaded / state.total) * 100));
}

// Whether two states look the same: a download's progress counts only when its percentage moves.
export function sameShownState(a: UpdateState, b: UpdateState): boolean {
  return (
    a.phase === b.phase &&
    a.version === b.version &&
    a.total === b.total &&
    a.lastChecked === b.lastChecked &&
    a.error === b.error &&
    (a.downloaded === b.downloaded || downloadPercent(a) === downloadPercent(b))
  );
}

export function updateStatusText(state: UpdateState, automatic = true): string {
  switch (state.phase) {
    case "checking":
      return translate("Güncelleme kontrol ediliyor");
    case "current":
      return translate("En güncel sürüm");
    case "downloading": {
      const percent = downloadPercent(state);
      return percent === null
        ? translate("Güncelleme indiriliyor")
        : translate("Güncelleme indiriliyor · %{0}", [percent]);
    }
    case "waiting":
      return automatic
        ? translate("Sürüm {0} hazır · açık işlemler bitince otomatik kurulacak", [state.version])
        : translate("Sürüm {0} hazır · elle kurulabilir", [state.version]);
    case "saving":
      return translate("Değişiklikler kaydediliyor");
    case "installing":
      return translate("Güncelleme kuruluyor");
    case "restarting":
      return translate("Yeniden başlatılıyor");
    case "error":
      return translate("Güncelleme tamamlanamadı");
    case "idle":
      return translate(automatic ? "Otomatik güncellemeler açık" : "Otomatik güncellemeler kapalı");
  }
}
