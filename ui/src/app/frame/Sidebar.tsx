import { Plus } from "lucide-react";
import { memo, type ReactNode, type RefObject } from "react";
import { translate } from "../../core/i18n";
import { useLanguage } from "../../hooks/useLanguage";
import { BrandMark, Wordmark } from "../../components/brand";

export interface SidebarProps {
  visible: boolean;
  sidebarRef: RefObject<HTMLElement | null>;
  search: string;
  onSearch(text: string): void;
  onNewRequest(): void;
  onAddCollection(): void;
  tree: ReactNode;
  importHint: ReactNode;
  onPointerEnter(): void;
  onPointerLeave(): void;
  onFocus(): void;
  onBlur(): void;
}

// Always rendered (the toggle names it); the sheet hides it in the mode "hidden", and while it is
// not visible it is inert, so neither pointer nor keyboard reaches it. Drawn again only when its
// props change, and with the interface language.
export const Sidebar = memo(function Sidebar(props: SidebarProps) {
  useLanguage();
  return (
    <aside
      id="collection-sidebar"
      className="sidebar"
      aria-label={translate("Koleksiyon menüsü")}
      ref={props.sidebarRef}
      inert={!props.visible}
      onPointerEnter={props.onPointerEnter}
      onPointerLeave={props.onPointerLeave}
      onFocus={props.onFocus}
      onBlur={props.onBlur}
    >
      <div className="workspace-heading">
        <BrandMark size={26} />
        <div>
          <Wordmark />
          <span className="phase">{translate("Personal workspace")}</span>
        </div>
        <span className="chip">{translate("LOCAL")}</span>
      </div>
      <div className="sidebar-actions">
        <button type="button" className="send" onClick={props.onNewRequest}>
          <Plus size={15} aria-hidden="true" />
          {translate(" Yeni istek")}
        </button>
      </div>
      <label className="search">
        <input
          type="search"
          value={props.search}
          placeholder={translate("İsteklerde ara…")}
          onChange={(event) => props.onSearch(event.target.value)}
        />
        <span aria-hidden="true">⌕</span>
      </label>
      <div className="section-label">
        <span>{translate("KOLEKSİYONLAR")}</span>
        <button
          type="button"
          className="icon subtle"
          title={translate("Koleksiyon ekle")}
          aria-label={translate("Koleksiyon ekle")}
          onClick={props.onAddCollection}
        >
          <Plus size={15} aria-hidden="true" />
        </button>
      </div>
      <div className="collections">{props.tree}</div>
      {props.importHint}
      <footer className="sidebar-footer">{translate(" Yerel. Özel. Senin kontrolünde.")}</footer>
    </aside>
  );
});
