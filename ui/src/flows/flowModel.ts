// Placeholder until the flow model lands: accepts any list.
import { translate } from "../core/i18n";

export function validateFlows(flows: unknown): void {
  if (!Array.isArray(flows)) throw new Error(translate("Akış verisi geçersiz."));
}
