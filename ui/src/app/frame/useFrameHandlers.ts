// The handlers the frame's memoised parts take: each keeps its identity from one render to the
// next and calls the latest of what the root gave, so a part is not drawn again for a fresh
// closure; and, built from them, the sources of the request editor's actions.
import { useMemo, type PointerEvent as ReactPointerEvent } from "react";
import { closeTab, tabAction, type TabAction } from "../../collections/tabs";
import type { TreeAction } from "../../collections/treeMenu";
import type { TreeTarget } from "../../collections/treeOperations";
import type { RequestDragEvent } from "../../collections/treeDrag";
import type { TreeActions } from "../../collections/useTreeActions";
import type { ShowToast } from "../../components/toast/useToast";
import type { Preferences } from "../../core/preferences";
import type { Collection, SavedRequest, Workspace } from "../../core/workspace";
import type { RequestDragSlot } from "../../flows/page/pageProps";
import { useStableHandlers } from "../../hooks/useStableHandlers";
import { startPanelResize, type ResizeKey } from "../layout/panelResize";
import type { SidebarVisibilityControls } from "../layout/useSidebarVisibility";
import type { EditorActionSources } from "./editorActions";
import { addCollection, addRequest, addRequestToActive, setActiveEnvironment } from "./frameEdits";
import type { FrameModal } from "./useFrameModal";
import type { PageState } from "./usePageState";
import type { RequestSending } from "./useRequestSending";

export interface FrameHandlerSources {
  edit(update: (current: Workspace) => Workspace): void;
  getWorkspace(): Workspace;
  pages: PageState;
  sidebar: SidebarVisibilityControls;
  preferences: Preferences;
  setPreferences(patch: Partial<Preferences>): void;
  // The active collection.
  collection: Collection | undefined;
  tree: TreeActions;
  sending: RequestSending;
  modal: FrameModal;
  openPalette(): void;
  requestDrag: RequestDragSlot;
  toast: ShowToast;
}

type PanelEvent = ReactPointerEvent<HTMLElement>;

function pageHandlers({ pages }: FrameHandlerSources) {
  return {
    flows: () => pages.show("flows"),
    history: () => pages.show("history"),
    requests: () => pages.show("requests"),
    settings: () => pages.openSettings(),
    updates: () => pages.openSettings("updates"),
  };
}

// The sidebar in its mode (shown on demand, pinned or hidden) and the panels' sizes.
function layoutHandlers(s: FrameHandlerSources) {
  const { pages, sidebar, preferences, setPreferences } = s;
  const mode = preferences.sidebarMode;
  const resize = (key: ResizeKey, event: PanelEvent) =>
    startPanelResize(event, key, {
      preferences,
      write: (changed, value) => setPreferences({ [changed]: value }),
      hold: sidebar.interaction,
      window,
    });
  return {
    collections: () => {
      pages.show("requests");
      if (mode === "auto") sidebar.reveal();
      if (mode === "hidden") setPreferences({ sidebarMode: "pinned" });
    },
    revealSidebar: () => {
      if (mode === "auto") sidebar.reveal();
    },
    closeSidebarSoon: () => {
      if (mode === "auto") sidebar.closeSoon();
    },
    toggleSidebar: () => {
      if (mode === "auto") sidebar.toggle();
      else setPreferences({ sidebarMode: mode === "pinned" ? "hidden" : "pinned" });
    },
    dismissImportHint: () => setPreferences({ importHintDismissed: true }),
    resizeSidebar: (event: PanelEvent) => resize("sidebarWidth", event),
    resizeRequest: (event: PanelEvent) =>
      resize(preferences.panelLayout === "horizontal" ? "requestPaneRatio" : "panelHeight", event),
  };
}

function workspaceHandlers(s: FrameHandlerSources) {
  const { edit, pages, collection } = s;
  return {
    environment: (id: string) =>
      collection && edit((current) => setActiveEnvironment(current, collection.id, id)),
    newRequest: () => {
      edit(addRequestToActive);
      pages.show("requests");
    },
    addCollection: () => {
      edit(addCollection);
      pages.show("requests");
    },
    closeTab: (id: string) => edit((current) => closeTab(current, id)),
    tabAction: (id: string, action: TabAction) => edit((current) => tabAction(current, id, action)),
    openAsRequest: (opened: SavedRequest, collectionId: string) => {
      // Without any collection there is nowhere to add it: nothing happens.
      if (s.getWorkspace().collections.length === 0) return;
      edit((current) => addRequest(current, opened, collectionId));
      pages.show("requests");
      s.toast(
        "success",
        "Gönderim yeni istek olarak açıldı; gizli değerleri ve dosyaları kontrol edin.",
      );
    },
    openFromFlow: (id: string) => {
      edit((current) => ({ ...current, activeId: id }));
      pages.show("requests");
    },
  };
}

function dialogHandlers({ modal, openPalette }: FrameHandlerSources) {
  return {
    openModal: modal.open,
    openCollectionSettings: modal.openCollectionSettings,
    openImport: modal.openImport,
    dynamicField: modal.openDynamicField,
    palette: openPalette,
  };
}

// The tree's menu actions, its request drags (to the Flows page) and the request editor's send.
function requestHandlers({ requestDrag, tree, sending }: FrameHandlerSources) {
  return {
    requestDrag: (event: RequestDragEvent) => requestDrag.current?.(event),
    treeAction: (target: TreeTarget, action: TreeAction) => void tree.onAction(target, action),
    send: () => sending.send(),
    cancel: () => sending.cancel(),
  };
}

export function useFrameHandlers(s: FrameHandlerSources) {
  const on = useStableHandlers({
    ...pageHandlers(s),
    ...layoutHandlers(s),
    ...workspaceHandlers(s),
    ...dialogHandlers(s),
    ...requestHandlers(s),
  });
  const { edit, toast } = s;
  const move = s.tree.onMove;
  const actionSources = useMemo<EditorActionSources>(
    () => ({
      edit,
      treeAction: on.treeAction,
      move,
      openModal: on.openModal,
      openCollectionSettings: on.openCollectionSettings,
      send: on.send,
      cancel: on.cancel,
      toast,
    }),
    [edit, on, move, toast],
  );
  return { on, actionSources };
}
