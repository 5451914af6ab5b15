import "./SettingsPage.css";
import { translate } from "../core/i18n";
import { useLanguage } from "../hooks/useLanguage";

export default function SettingsPage() {
  useLanguage();
  return (
    <section className="settings-page">
      <h1>{translate("Ayarlar")}</h1>
    </section>
  );
}
