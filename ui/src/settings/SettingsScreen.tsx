import { ArrowLeft, Check, Clock } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { translate } from "../core/i18n";
import { appVersion } from "../core/product";
import { isDesktop } from "../core/shell";
import { saveStatusTexts } from "../core/workspaceStore";
import { useLanguage } from "../hooks/useLanguage";
import { AboutSection } from "./AboutSection";
import { AppearanceSection } from "./AppearanceSection";
import { DataSection } from "./DataSection";
import { ReleaseNotes } from "./ReleaseNotes";
import { sectionOf, settingsSections, type SettingsSectionId } from "./sections";
import type { SettingsPageProps } from "./settingsProps";
import { UpdatesSection } from "./UpdatesSection";

function SaveState({ status }: { status: SettingsPageProps["saveStatus"] }) {
  return (
    <div className="settings-save-state" role="status">
      {status === "saved" ? (
        <Check size={14} aria-hidden="true" />
      ) : (
        <Clock size={14} aria-hidden="true" />
      )}
      {status === "" ? "" : translate(saveStatusTexts[status])}
    </div>
  );
}

function SectionContent(props: SettingsPageProps & { id: SettingsSectionId; desktop: boolean }) {
  switch (props.id) {
    case "appearance":
      return <AppearanceSection {...props} />;
    case "updates":
      return <UpdatesSection {...props} onReleaseNotes={() => props.onSection("changelog")} />;
    case "data":
      return <DataSection {...props} />;
    case "changelog":
      return <ReleaseNotes />;
    case "about":
      return <AboutSection desktop={props.desktop} />;
  }
}

export function SettingsScreen(props: SettingsPageProps) {
  useLanguage();
  const title = useRef<HTMLHeadingElement>(null);
  useEffect(() => title.current?.focus(), []);
  const selected = sectionOf(props.section);
  // Choosing a section, even the shown one, rebuilds the content: an open recovery confirmation
  // closes and its error clears.
  const [choices, setChoices] = useState(0);
  const choose = (id: SettingsSectionId) => {
    props.onSection(id);
    setChoices((count) => count + 1);
  };
  const desktop = isDesktop();
  return (
    <section className="settings-page" aria-label={translate("Ayarlar")}>
      <header className="settings-heading">
        <div>
          <span className="settings-eyebrow">{translate("KİŞİSEL ÇALIŞMA ALANIN")}</span>
          <h1 ref={title} tabIndex={-1}>
            {translate("Ayarlar")}
          </h1>
          <p>{translate("Tolvane’i çalışma biçimine göre düzenle.")}</p>
        </div>
        <SaveState status={props.saveStatus} />
      </header>
      <div className="settings-body">
        <nav className="settings-nav" aria-label={translate("Ayar kategorileri")}>
          {settingsSections.map(({ id, label, icon: Icon }) => (
            <button
              key={id}
              type="button"
              className={id === selected ? "selected" : undefined}
              aria-current={id === selected ? "page" : undefined}
              onClick={() => choose(id)}
            >
              <Icon size={15} aria-hidden="true" />
              {translate(label)}
            </button>
          ))}
          <p className="settings-nav-footer">
            Tolvane {appVersion}
            <br />
            {translate("Verilerin bu cihazda.")}
          </p>
        </nav>
        <div className="settings-content" key={`${selected}:${choices}`}>
          <SectionContent {...props} id={selected} desktop={desktop} />
        </div>
      </div>
      <button type="button" className="text-button settings-back" onClick={props.onBack}>
        <ArrowLeft size={14} aria-hidden="true" />
        {translate(" Çalışma alanına dön")}
      </button>
    </section>
  );
}
