import {
  ChevronRight,
  Download,
  PanelLeftClose,
  PanelLeftOpen,
  Search,
  Settings,
} from "lucide-react";
import { memo } from "react";
import { translate } from "../../core/i18n";
import type { Environment } from "../../core/workspace";
import { useLanguage } from "../../hooks/useLanguage";
import type { Page } from "./shortcuts";

export interface TopBarProps {
  page: Page;
  // The active collection's name, its active environment ("" for the default) and its
  // environments' ids and names; no name without any collection.
  collectionName: string | undefined;
  environmentId: string;
  environments: readonly Pick<Environment, "id" | "name">[];
  sidebarVisible: boolean;
  onToggleSidebar(): void;
  onPalette(): void;
  onLeaveSettings(): void;
  onEnvironment(environmentId: string): void;
  onSettings(): void;
  onImport(): void;
}

function title(page: Page, collectionName: string | undefined): string {
  if (page === "settings") return translate("Ayarlar");
  if (page === "flows") return translate("Akışlar");
  return collectionName ?? "Tolvane";
}

// Drawn again only when its props change, and with the interface language.
export const TopBar = memo(function TopBar(props: TopBarProps) {
  useLanguage();
  const { page, sidebarVisible } = props;
  const toggleLabel = translate(sidebarVisible ? "Sol menüyü gizle" : "Sol menüyü göster");
  return (
    <header className="topbar">
      <button
        type="button"
        className="icon subtle sidebar-toggle"
        aria-label={toggleLabel}
        title={toggleLabel}
        aria-controls="collection-sidebar"
        aria-expanded={sidebarVisible}
        onClick={props.onToggleSidebar}
      >
        {sidebarVisible ? (
          <PanelLeftClose size={17} aria-hidden="true" />
        ) : (
          <PanelLeftOpen size={17} aria-hidden="true" />
        )}
      </button>
      <span>{page === "settings" ? "Tolvane" : translate("Çalışma alanı")}</span>
      <ChevronRight size={14} aria-hidden="true" />
      <strong>{title(page, props.collectionName)}</strong>
      <div className="topbar-tools">
        <button
          type="button"
          className="icon subtle"
          aria-label={translate("Komut araması")}
          title={translate("İstek, akış veya ortam ara (Ctrl+K)")}
          onClick={props.onPalette}
        >
          <Search size={16} aria-hidden="true" />
        </button>
        {page === "settings" ? (
          <button type="button" className="secondary" onClick={props.onLeaveSettings}>
            {translate("Çalışma alanına dön")}
          </button>
        ) : (
          <>
            <select
              aria-label={translate("Aktif ortam")}
              value={props.environmentId}
              onChange={(event) => props.onEnvironment(event.target.value)}
            >
              <option value="">{translate("Varsayılan ortam")}</option>
              {props.environments.map((environment) => (
                <option key={environment.id} value={environment.id}>
                  {environment.name}
                </option>
              ))}
            </select>
            <button
              type="button"
              className="icon subtle"
              title={translate("Uygulama ayarları")}
              aria-label={translate("Uygulama ayarları")}
              onClick={props.onSettings}
            >
              <Settings size={16} aria-hidden="true" />
            </button>
            <button type="button" className="secondary" onClick={props.onImport}>
              <Download size={15} aria-hidden="true" />
              {translate(" İçe aktar")}
            </button>
          </>
        )}
      </div>
    </header>
  );
});
