import { Monitor, ShieldCheck } from "lucide-react";
import { BrandMark, Wordmark } from "../components/brand";
import { translate } from "../core/i18n";
import { appVersion } from "../core/product";
import { SectionHeading } from "./SectionHeading";

// The product's tagline, written the same in both languages.
const tagline = "API Workspace";

export function AboutSection({ desktop }: { desktop: boolean }) {
  return (
    <>
      <SectionHeading
        title="Tolvane hakkında"
        line="API’lerini keşfetmek için kişisel çalışma alanın."
      />
      <section className="settings-card about-card" aria-label="Tolvane">
        <BrandMark size={46} />
        <h3>
          <Wordmark />
        </h3>
        <p className="about-tagline">{tagline}</p>
        <p>
          {translate("Sürüm ")}
          {appVersion}
        </p>
        <span className="settings-pill">
          <Monitor size={13} aria-hidden="true" />
          {translate(desktop ? "Masaüstü uygulaması" : "Tarayıcı önizlemesi")}
        </span>
        <footer>
          <ShieldCheck size={14} aria-hidden="true" />
          {translate(" Yerel. Özel. Senin kontrolünde.")}
        </footer>
      </section>
    </>
  );
}
