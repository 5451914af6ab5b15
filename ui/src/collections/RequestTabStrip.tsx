import { Pin, X } from "lucide-react";
import { memo, useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { translate } from "../core/i18n";
import { useLanguage } from "../hooks/useLanguage";
import type { Workspace } from "../core/workspace";
import type { MenuItem } from "../components/menus/actionIcons";
import { isMenuKey, useContextMenu } from "../components/menus/useContextMenu";
import { scrollToShow } from "./stripScroll";
import { openTabEntries, tabsToClose, type OpenTab, type TabAction } from "./tabs";

export interface RequestTabStripProps {
  workspace: Workspace;
  // Shows the requests page with the request active.
  onSelect: (id: string) => void;
  // Closes the tab by the plain close rule.
  onClose: (id: string) => void;
  onAction: (id: string, action: TabAction) => void;
}

const closeActions: readonly [TabAction, string][] = [
  ["close", "Sekmeyi kapat"],
  ["close-others", "Diğer sekmeleri kapat"],
  ["close-right", "Sağdaki sekmeleri kapat"],
  ["close-all", "Sabitlenmemiş sekmeleri kapat"],
];

function menuItems(workspace: Workspace, tab: OpenTab, act: (action: TabAction) => void) {
  const pin: MenuItem = tab.pinned
    ? { action: "unpin", label: translate("Sabitlemeyi kaldır"), onSelect: () => act("unpin") }
    : { action: "pin", label: translate("Sabitle"), onSelect: () => act("pin") };
  const closes = closeActions.map(([action, label], index): MenuItem => ({
    action,
    label: translate(label),
    separator: index === 0,
    disabled: tabsToClose(workspace, tab.id, action).length === 0,
    onSelect: () => act(action),
  }));
  return [pin, ...closes];
}

// The tab a roving key moves to from position `at`, wrapping at both ends; -1 for other keys.
function rovingTarget(key: string, at: number, count: number): number {
  switch (key) {
    case "ArrowLeft":
      return (at - 1 + count) % count;
    case "ArrowRight":
      return (at + 1) % count;
    case "Home":
      return 0;
    case "End":
      return count - 1;
    default:
      return -1;
  }
}

const tabElementId = (id: string) => `request-tab-${id}`;

// Keeps the active tab in view: when another request becomes active (a click, the palette, an
// import) and when tabs come or go.
function useActiveTabInView(activeId: string, tabCount: number) {
  const strip = useRef<HTMLDivElement | null>(null);
  useLayoutEffect(() => {
    const list = strip.current;
    const tab = document.getElementById(tabElementId(activeId))?.parentElement;
    if (!list || !tab) return;
    const start =
      tab.getBoundingClientRect().left -
      list.getBoundingClientRect().left -
      list.clientLeft +
      list.scrollLeft;
    const size = tab.getBoundingClientRect().width;
    list.scrollLeft = scrollToShow(list.scrollLeft, list.clientWidth, start, size);
  }, [activeId, tabCount]);
  return strip;
}

// The document tabs of the open requests above the request editor. Only the active tab is in the
// Tab order; the arrows, Home and End move between tabs and select as they go. Drawn again only
// when its props change, and with the interface language.
export const RequestTabStrip = memo(function RequestTabStrip(props: RequestTabStripProps) {
  useLanguage();
  const { workspace, onSelect, onClose, onAction } = props;
  const menu = useContextMenu();
  const [menuTab, setMenuTab] = useState<string | null>(null);
  const tabs = openTabEntries(workspace);
  // A menu whose tab was closed meanwhile (by the shortcut, another menu) goes with it.
  const menuStale = menu.menu !== null && !tabs.some((tab) => tab.id === menuTab);
  const { close } = menu;
  useEffect(() => {
    if (menuStale) close();
  }, [menuStale, close]);
  const strip = useActiveTabInView(workspace.activeId, tabs.length);

  if (tabs.length === 0) return null;

  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>, tab: OpenTab, at: number) => {
    if (isMenuKey(event)) {
      event.preventDefault();
      event.stopPropagation();
      const box = event.currentTarget.getBoundingClientRect();
      setMenuTab(tab.id);
      menu.open(box.left, box.bottom, tab.request.name, items(tab));
      return;
    }
    const next = rovingTarget(event.key, at, tabs.length);
    if (next < 0) return;
    event.preventDefault();
    const id = tabs[next].id;
    onSelect(id);
    // The strip renders the new selection first; the focus follows it on the next frame.
    requestAnimationFrame(() => document.getElementById(tabElementId(id))?.focus());
  };
  // Built when a menu opens: each close item asks what its action would close.
  const items = (tab: OpenTab) => menuItems(workspace, tab, (action) => onAction(tab.id, action));

  return (
    <>
      <div
        ref={strip}
        className="request-document-tabs"
        role="tablist"
        aria-label={translate("Açık istekler")}
      >
        {tabs.map((tab, at) => {
          const { id, request, collection, pinned } = tab;
          const active = id === workspace.activeId;
          const tabIndex = active ? 0 : -1;
          const classes = ["request-document-tab", active && "selected", pinned && "pinned"];
          return (
            <div key={id} role="presentation" className={classes.filter(Boolean).join(" ")}>
              <button
                type="button"
                id={tabElementId(id)}
                role="tab"
                aria-selected={active}
                aria-controls="request-editor"
                tabIndex={tabIndex}
                aria-label={pinned ? request.name + translate(" · Sabitlenmiş") : request.name}
                aria-haspopup="menu"
                title={`${collection.name} / ${request.name}`}
                onClick={() => onSelect(id)}
                onContextMenu={(event) => {
                  setMenuTab(id);
                  menu.bind(request.name, items(tab)).onContextMenu(event);
                }}
                onKeyDown={(event) => onKeyDown(event, tab, at)}
              >
                {pinned && <Pin size={12} aria-hidden="true" className="request-tab-pin" />}
                <span className={`method method-${request.method.toLowerCase()}`}>
                  {request.method}
                </span>
                <span className="request-tab-name">{request.name}</span>
              </button>
              {!pinned && (
                <button
                  type="button"
                  className="request-tab-close"
                  aria-label={translate("{0} sekmesini kapat", [request.name])}
                  tabIndex={tabIndex}
                  onClick={() => onClose(id)}
                >
                  <X size={13} aria-hidden="true" />
                </button>
              )}
            </div>
          );
        })}
      </div>
      {menuStale ? null : menu.menu}
    </>
  );
});
