import "./SettingsPage.css";
import { translate } from "../core/i18n";
import { useLanguage } from "../hooks/useLanguage";

// What the frame hands the Settings page; its sections are built on these.
export interface SettingsPageProps {
  section: string;
  // Replaces the workspace by the backup's document; offered only while `canRecover`.
  onRecover(): Promise<void>;
  canRecover: boolean;
}

export default function SettingsPage(_props: SettingsPageProps) {
  useLanguage();
  return (
    <section className="settings-page">
      <h1>{translate("Ayarlar")}</h1>
    </section>
  );
}
