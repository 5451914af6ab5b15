import "./FlowsPage.css";
import { translate } from "../core/i18n";
import { useLanguage } from "../hooks/useLanguage";

export default function FlowsPage() {
  useLanguage();
  return (
    <section className="flows-page">
      <h1>{translate("Akışlar / Flows")}</h1>
    </section>
  );
}
