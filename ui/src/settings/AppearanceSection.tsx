import { Monitor, Moon, RotateCcw, Sun } from "lucide-react";
import { translate, type LanguagePreference } from "../core/i18n";
import type { PanelLayout, SidebarMode, ThemePreference } from "../core/preferences";
import { ChoiceCards, type Choice } from "./ChoiceCards";
import { SectionHeading } from "./SectionHeading";
import { SettingsCard } from "./SettingsCard";
import type { SettingsPageProps } from "./settingsProps";

// The window in small: rail, sidebar and main area with three lines each, in the theme's colours.
function ThemeMiniature({ theme }: { theme: ThemePreference }) {
  const lines = (
    <>
      <i />
      <i />
      <i />
    </>
  );
  return (
    <span className={`theme-miniature theme-miniature-${theme}`} aria-hidden="true">
      <span className="miniature-rail">{lines}</span>
      <span className="miniature-sidebar">{lines}</span>
      <span className="miniature-main">{lines}</span>
    </span>
  );
}

const themeIcons = { system: Monitor, dark: Moon, light: Sun } as const;
const themeLabels = { system: "Sistem", dark: "Koyu", light: "Açık" } as const;

const themeChoices: Choice<ThemePreference>[] = (["system", "dark", "light"] as const).map(
  (theme) => {
    const Icon = themeIcons[theme];
    return {
      value: theme,
      label: themeLabels[theme],
      picture: (
        <>
          <ThemeMiniature theme={theme} />
          <Icon className="choice-icon" size={14} aria-hidden="true" />
        </>
      ),
    };
  },
);

const sidebarChoices: Choice<SidebarMode>[] = [
  { value: "pinned", label: "Sabit açık", detail: "Koleksiyonlar her zaman görünür." },
  {
    value: "auto",
    label: "Otomatik gizle",
    detail: "Sol kenara gelince açılır; ayrılınca gizlenir.",
  },
  { value: "hidden", label: "Gizli", detail: "Üst çubuktaki menü düğmesiyle açılır." },
];

const layoutChoices: Choice<PanelLayout>[] = [
  { value: "vertical", label: "Alt alta", detail: "İstek üstte, yanıt altta." },
  { value: "horizontal", label: "Yan yana", detail: "İstek solda, yanıt sağda." },
];

type AppearanceProps = Pick<
  SettingsPageProps,
  | "language"
  | "onLanguage"
  | "theme"
  | "onTheme"
  | "sidebarMode"
  | "onSidebarMode"
  | "panelLayout"
  | "onPanelLayout"
  | "onResetLayout"
>;

export function AppearanceSection(props: AppearanceProps) {
  return (
    <>
      <SectionHeading title="Görünüm" line="Çalışma alanın için rahat ettiğin görünümü seç." />
      <SettingsCard title="Dil">
        <p>{translate("Arayüz için dil seç. Seçimin hemen uygulanır ve otomatik kaydedilir.")}</p>
        <select
          aria-label={translate("Uygulama dili")}
          value={props.language}
          onChange={(event) => props.onLanguage(event.target.value as LanguagePreference)}
        >
          <option value="system">{translate("Sistem")}</option>
          <option value="tr">Türkçe</option>
          <option value="en">English</option>
        </select>
      </SettingsCard>
      <SettingsCard title="Tema">
        <ChoiceCards
          label="Uygulama teması"
          name="tolvane-theme"
          value={props.theme}
          choices={themeChoices}
          onChoose={props.onTheme}
        />
        <p className="hint">
          {translate(
            "Sistem seçildiğinde sistemin görünümü takip edilir. Seçimin hemen uygulanır ve otomatik kaydedilir.",
          )}
        </p>
      </SettingsCard>
      <SettingsCard title="Sol menü">
        <ChoiceCards
          label="Sol menü davranışı"
          name="tolvane-sidebar"
          value={props.sidebarMode}
          choices={sidebarChoices}
          onChoose={props.onSidebarMode}
        />
      </SettingsCard>
      <SettingsCard title="İstek ve yanıt düzeni">
        <ChoiceCards
          label="İstek ve yanıt düzeni"
          name="tolvane-layout"
          value={props.panelLayout}
          choices={layoutChoices}
          onChoose={props.onPanelLayout}
        />
        <p className="hint">
          {translate("Paneller arasındaki ayıracı sürükleyerek boyutlarını değiştirebilirsin.")}
        </p>
      </SettingsCard>
      <SettingsCard title="Panel boyutları">
        <p>{translate("Koleksiyon ve istek/yanıt panellerini varsayılan boyutlarına döndür.")}</p>
        <button type="button" className="secondary" onClick={props.onResetLayout}>
          <RotateCcw size={14} aria-hidden="true" />
          {translate(" Düzeni sıfırla")}
        </button>
      </SettingsCard>
    </>
  );
}
