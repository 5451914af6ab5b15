// The words the Flows page shows for a run's phase and a step's status, in the current language.
import { translate } from "../../core/i18n";
import type { RunPhase, StepStatus } from "../runState";

export const runPhaseLabels: Readonly<Record<RunPhase, string>> = {
  idle: "Hazır",
  running: "Çalışıyor",
  paused: "Duraklatıldı",
  completed: "Tamamlandı",
  failed: "Başarısız",
  cancelled: "Durduruldu",
};

export const stepStatusLabels: Readonly<Record<StepStatus, string>> = {
  pending: "Bekliyor",
  running: "Gönderiliyor",
  passed: "Başarılı",
  failed: "Başarısız",
  skipped: "Atlandı",
  cancelled: "İptal edildi",
};

// A phase read back from a stored report may be any text; an unknown one is shown as it is.
export function runPhaseLabel(phase: string): string {
  return Object.hasOwn(runPhaseLabels, phase)
    ? translate(runPhaseLabels[phase as RunPhase])
    : phase;
}

export function stepStatusLabel(status: StepStatus): string {
  return translate(stepStatusLabels[status]);
}
