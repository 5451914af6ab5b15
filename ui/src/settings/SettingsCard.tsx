import type { ReactNode } from "react";
import { translate } from "../core/i18n";

// One card of a section: named by its heading.
export function SettingsCard({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="settings-card" aria-label={translate(title)}>
      <h3>{translate(title)}</h3>
      {children}
    </section>
  );
}
