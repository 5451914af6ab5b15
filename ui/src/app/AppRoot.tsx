import { lazy, Suspense, useCallback, useMemo, useRef, useState } from "react";
import { CollectionSettings } from "../collections/CollectionSettings";
import { CollectionTree } from "../collections/CollectionTree";
import { updateCollection } from "../collections/collectionUpdates";
import { EnvironmentEditor } from "../collections/EnvironmentEditor";
import { RequestTabStrip } from "../collections/RequestTabStrip";
import { closeTab, tabAction } from "../collections/tabs";
import type { TreeAction } from "../collections/treeMenu";
import type { RequestDragEvent } from "../collections/treeDrag";
import { useTabNormalForm } from "../collections/useTabNormalForm";
import { useTreeActions } from "../collections/useTreeActions";
import { translate } from "../core/i18n";
import { normalizePreferences, type Preferences } from "../core/preferences";
import { firstRunWorkspace, type Workspace } from "../core/workspace";
import { failureMessage } from "../core/workspaceStore";
import { useLanguage } from "../hooks/useLanguage";
import { useLanguageEffect } from "../hooks/useLanguageEffect";
import { useTheme } from "../hooks/useTheme";
import { useWorkspaceStore } from "../hooks/useWorkspaceStore";
import { initialResponseViewState, type ResponseViewState } from "../response/viewState";
import { HistoryPanel } from "../history/HistoryPanel";
import type { RequestTab } from "../request/editor/requestEdits";
import { VariableSuggestions } from "./completion/VariableSuggestions";
import { suggestionsFor } from "./completion/activeSuggestions";
import { ContentArea } from "./frame/ContentArea";
import { ErrorBanner } from "./frame/ErrorBanner";
import { ActiveRequestView, type DynamicField } from "./frame/ActiveRequestView";
import { copyWithToast } from "./frame/feedback";
import {
  activeCollection,
  activeRequest,
  addCollection,
  addRequest,
  addRequestToActive,
  setActiveEnvironment,
} from "./frame/frameEdits";
import { ModalHost, type ModalKind } from "./frame/ModalHost";
import { modalParts } from "./frame/modalParts";
import { DeleteUndoBar, LoadingScreen, TreeWorking, UpdateOverlay } from "./frame/Overlays";
import { Rail } from "./frame/Rail";
import { BindingDialog, DynamicValuesDialog } from "./frame/RequestDialogs";
import { Sidebar } from "./frame/Sidebar";
import { StatusBar } from "./frame/StatusBar";
import { Toast } from "./frame/Toast";
import { TopBar } from "./frame/TopBar";
import { usePageState } from "./frame/usePageState";
import { useShortcuts } from "./frame/useShortcuts";
import { chooseFromPalette, type FlowFocus } from "./frame/paletteChoice";
import { useRequestSending } from "./frame/useRequestSending";
import { useSidebarSearch } from "./frame/useSidebarSearch";
import { useToast } from "./frame/useToast";
import { startPanelResize, type ResizeKey } from "./layout/panelResize";
import { useSidebarVisibility } from "./layout/useSidebarVisibility";
import { CommandPalette } from "./palette/CommandPalette";
import type { PaletteItem } from "./palette/paletteItems";
import { isApplying } from "./updates/updateStatus";
import { useUpdater } from "./updates/useUpdateController";
import { useCloseProtocol } from "./useCloseProtocol";
import { useOpenSettingsEvent } from "./useOpenSettingsEvent";

const FlowsPage = lazy(() => import("../pages/FlowsPage"));
const SettingsPage = lazy(() => import("../pages/SettingsPage"));

// Exporting a collection has no place in the window yet, so the tree's menus leave it out.
const unavailableTreeActions: ReadonlySet<TreeAction> = new Set<TreeAction>(["export"]);

// The collection and folder the collection settings dialog opens with.
interface SettingsTarget {
  collectionId: string;
  scope: string;
}

export interface FlowActivity {
  active: boolean;
  stop?: () => void;
}

export function AppRoot() {
  const [store, state] = useWorkspaceStore(firstRunWorkspace);
  const { workspace } = state;
  const preferences = normalizePreferences(workspace.preferences);
  useLanguage();
  useLanguageEffect(preferences.language);
  useTheme(preferences.theme);
  const pages = usePageState();
  const sidebar = useSidebarVisibility(preferences.sidebarMode);
  const [toast, showToast] = useToast();
  const [modal, setModal] = useState<ModalKind | null>(null);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const [, setFlowFocus] = useState<FlowFocus | null>(null);
  const search = useSidebarSearch();
  const [requestTab, setRequestTab] = useState<RequestTab>("Params");
  const [responseView, setResponseView] = useState<ResponseViewState>(initialResponseViewState);
  // The field the dynamic values dialog was opened from, if any: its text and what sets it.
  const [dynamicField, setDynamicField] = useState<DynamicField | null>(null);
  const openModal = (kind: ModalKind) => {
    if (kind === "dynamic") setDynamicField(null);
    setModal(kind);
  };
  const [settingsTarget, setSettingsTarget] = useState<SettingsTarget>({
    collectionId: "",
    scope: "",
  });
  const [flow] = useState<FlowActivity>({ active: false });
  const requestDrag = useRef<((event: RequestDragEvent) => void) | null>(null);
  const latestFlow = useRef(flow);
  latestFlow.current = flow;

  const edit = store.setWorkspace;
  const getWorkspace = useCallback(() => store.getState().workspace, [store]);
  const sending = useRequestSending({
    getWorkspace,
    setWorkspace: edit,
    flowActive: () => latestFlow.current.active,
    updateApplying: () => isApplying(update),
    toast: showToast,
    onEnded: () => setResponseView((view) => ({ ...view, tab: "body" })),
  });
  const busyId = sending.state.busy?.requestId ?? null;
  useTabNormalForm(state.ready, workspace, edit);
  const openCollectionSettings = (collectionId: string, scope: string) => {
    if (pages.page === "settings") pages.leaveSettings();
    setSettingsTarget({ collectionId, scope });
    setModal("collection");
  };
  const tree = useTreeActions({
    getWorkspace,
    setWorkspace: edit,
    busyId,
    settingsShown: pages.page === "settings",
    leaveSettings: pages.leaveSettings,
    showRequests: () => pages.show("requests"),
    toast: showToast,
    setSearch: search.set,
    openCollectionSettings,
    openOrganisation: () => setRequestTab("Organize"),
    copyText: (text) => void copyWithToast(text, showToast),
    exportCollection: () => {},
  });
  const { update } = useUpdater({
    enabled: state.ready && !state.loadFailed,
    automatic: preferences.automaticUpdates,
    sending: busyId !== null,
    flowActive: flow.active,
    settingsOpen: pages.page === "settings",
    dialogOpen: modal !== null || Boolean(tree.dialog) || tree.working,
    saveStatus: state.saveStatus,
    save: () => store.saveLatest(),
  });
  const setPreferences = useCallback(
    (patch: Partial<Preferences>) =>
      edit((current: Workspace) => ({
        ...current,
        preferences: { ...normalizePreferences(current.preferences), ...patch },
      })),
    [edit],
  );

  useOpenSettingsEvent(() => pages.openSettings());
  useCloseProtocol({
    saveLatest: () => store.saveLatest(),
    stopFlow: latestFlow.current.stop,
    isApplyingUpdate: () => isApplying(update),
    showError: store.setStorageError,
  });

  const openImport = () => {
    if (pages.page === "settings") pages.leaveSettings();
    setModal("import");
  };
  const newRequest = () => {
    edit(addRequestToActive);
    pages.show("requests");
  };
  useShortcuts(pages.page, {
    palette: () => setPaletteOpen((open) => !open),
    closeTab: () => edit((current) => closeTab(current, current.activeId)),
    settings: () => pages.openSettings(),
    send: sending.send,
    import: openImport,
    closeDialog: () => setModal(null),
  });

  // Recovery from the backup, for the Settings page: the undo records go with the replaced
  // workspace; a failure shows in the toast and reaches the caller too.
  const recoverFromBackup = async () => {
    try {
      await store.recover();
    } catch (error) {
      showToast(failureMessage(error));
      throw error;
    }
    tree.dropSnapshots();
    showToast("Önceki yedek kurtarıldı.");
  };

  const choose = (item: PaletteItem) =>
    chooseFromPalette(item, {
      edit,
      show: pages.show,
      flowActive: flow.active,
      setFlowFocus,
      toast: showToast,
    });

  const resize = (key: ResizeKey) => (event: React.PointerEvent<HTMLElement>) =>
    startPanelResize(event, key, {
      preferences,
      write: (changed, value) => setPreferences({ [changed]: value }),
      hold: sidebar.interaction,
      window,
    });

  // A new list only when the workspace changes: every field that completes reads it.
  const suggestions = useMemo(() => suggestionsFor(workspace), [workspace]);

  if (!state.ready) return <LoadingScreen />;

  const collection = activeCollection(workspace);
  const request = activeRequest(workspace);
  const settingsCollection = workspace.collections.find(
    (candidate) => candidate.id === settingsTarget.collectionId,
  );
  const mode = preferences.sidebarMode;
  const gridColumns = `58px ${mode === "pinned" ? preferences.sidebarWidth : 0}px minmax(0, 1fr)`;
  const appClass = `app sidebar-${mode}${sidebar.visible ? " sidebar-visible" : ""}`;
  const appStyle = {
    gridTemplateColumns: gridColumns,
    "--sidebar-width": `${preferences.sidebarWidth}px`,
  } as React.CSSProperties;

  return (
    <VariableSuggestions.Provider value={suggestions}>
      <div className={appClass} style={appStyle}>
        <Rail
          page={pages.page}
          flowActive={flow.active}
          onCollections={() => {
            pages.show("requests");
            if (mode === "auto") sidebar.reveal();
            if (mode === "hidden") setPreferences({ sidebarMode: "pinned" });
          }}
          onFlows={() => pages.show("flows")}
          onHistory={() => pages.show("history")}
          onSettings={() => pages.openSettings()}
          toast={showToast}
          onPointerEnter={mode === "auto" ? sidebar.reveal : () => {}}
          onPointerLeave={mode === "auto" ? sidebar.closeSoon : () => {}}
        />
        {mode === "auto" && (
          <div className="sidebar-reveal-zone" onPointerEnter={sidebar.reveal} aria-hidden="true" />
        )}
        <Sidebar
          visible={sidebar.visible}
          sidebarRef={sidebar.sidebarRef}
          search={search.field}
          onSearch={search.type}
          onNewRequest={newRequest}
          onAddCollection={() => {
            edit(addCollection);
            pages.show("requests");
          }}
          tree={
            <CollectionTree
              collections={workspace.collections}
              activeId={workspace.activeId}
              busyId={busyId}
              search={search.tree}
              navigationKey={pages.page}
              onSelect={tree.onSelect}
              onMove={tree.onMove}
              onManage={tree.onManage}
              onAction={tree.onAction}
              onInteractionChange={sidebar.interaction}
              onRequestDrag={(event) => requestDrag.current?.(event)}
              hiddenActions={unavailableTreeActions}
            />
          }
          importHint={null}
          onPointerEnter={mode === "auto" ? sidebar.reveal : () => {}}
          onPointerLeave={mode === "auto" ? sidebar.closeSoon : () => {}}
          onFocus={mode === "auto" ? sidebar.reveal : () => {}}
          onBlur={mode === "auto" ? sidebar.closeSoon : () => {}}
        />
        {sidebar.visible && (
          <div
            className="sidebar-resizer"
            role="separator"
            aria-label={translate("Koleksiyon panelini boyutlandır")}
            style={{ left: `${58 + preferences.sidebarWidth - 3}px` }}
            onPointerDown={resize("sidebarWidth")}
          />
        )}
        <main className="main">
          <TopBar
            page={pages.page}
            collection={collection}
            sidebarVisible={sidebar.visible}
            onToggleSidebar={() => {
              if (mode === "auto") sidebar.toggle();
              else setPreferences({ sidebarMode: mode === "pinned" ? "hidden" : "pinned" });
            }}
            onPalette={() => setPaletteOpen(true)}
            onLeaveSettings={pages.leaveSettings}
            onEnvironment={(id) =>
              collection && edit((current) => setActiveEnvironment(current, collection.id, id))
            }
            onSettings={() => pages.openSettings()}
            onImport={openImport}
          />
          <ErrorBanner error={state.storageError} loadFailed={state.loadFailed} />
          {pages.page === "settings" && (
            <Suspense fallback={<p className="loading">{translate("Ayarlar yükleniyor…")}</p>}>
              <SettingsPage
                section={pages.section}
                onRecover={recoverFromBackup}
                canRecover={!tree.working && !flow.active}
              />
            </Suspense>
          )}
          {pages.flowsMounted && (
            <div hidden={pages.page !== "flows"}>
              <Suspense fallback={<p className="loading">{translate("Akışlar yükleniyor…")}</p>}>
                <FlowsPage />
              </Suspense>
            </div>
          )}
          {pages.page === "requests" && (
            <RequestTabStrip
              workspace={workspace}
              onSelect={tree.onSelect}
              onClose={(id) => edit((current) => closeTab(current, id))}
              onAction={(id, action) => edit((current) => tabAction(current, id, action))}
            />
          )}
          <ContentArea
            hidden={pages.page === "settings" || pages.page === "flows"}
            historyShown={pages.displayed === "history"}
            history={
              <HistoryPanel
                collectionId={collection?.id}
                onBack={() => pages.show("requests")}
                onOpenAsRequest={(opened, collectionId) => {
                  edit((current) => addRequest(current, opened, collectionId));
                  pages.show("requests");
                  showToast(
                    "Gönderim yeni istek olarak açıldı; gizli değerleri ve dosyaları kontrol edin.",
                  );
                }}
              />
            }
            requestLayout={
              request ? (
                <ActiveRequestView
                  workspace={workspace}
                  collection={collection}
                  request={request}
                  preferences={preferences}
                  saveStatus={state.saveStatus}
                  sending={sending}
                  requestTab={requestTab}
                  onRequestTab={setRequestTab}
                  responseView={responseView}
                  onResponseView={setResponseView}
                  edit={edit}
                  actionSources={{
                    edit,
                    treeAction: (target, action) => void tree.onAction(target, action),
                    move: tree.onMove,
                    openModal,
                    openCollectionSettings,
                    send: sending.send,
                    cancel: sending.cancel,
                    toast: showToast,
                  }}
                  onDynamicField={(field) => {
                    setDynamicField(field);
                    setModal("dynamic");
                  }}
                  onResize={resize(
                    preferences.panelLayout === "horizontal" ? "requestPaneRatio" : "panelHeight",
                  )}
                />
              ) : null
            }
            onNewRequest={newRequest}
          />
          <StatusBar
            update={update}
            automaticUpdates={preferences.automaticUpdates}
            onUpdates={() => pages.openSettings("updates")}
          />
        </main>
        {isApplying(update) && <UpdateOverlay update={update} />}
        {paletteOpen && (
          <CommandPalette
            workspace={workspace}
            onChoose={choose}
            onClose={() => setPaletteOpen(false)}
          />
        )}
        <DeleteUndoBar
          count={tree.snapshotCount}
          onUndo={tree.undo}
          onDismiss={tree.dropSnapshots}
        />
        <Toast text={toast} />
        {tree.working && <TreeWorking />}
        <ModalHost
          hidden={pages.page === "settings"}
          treeDialog={tree.dialog}
          kind={modal}
          parts={
            modal &&
            modalParts(modal, {
              requestName: request?.name ?? "",
              collectionName: collection?.name ?? "",
              environmentEditor: collection && (
                <EnvironmentEditor
                  key={collection.id}
                  workspace={workspace}
                  collection={collection}
                  onChange={edit}
                />
              ),
              dynamicValues: request && collection && (
                <DynamicValuesDialog
                  key={request.id}
                  workspace={workspace}
                  collection={collection}
                  request={request}
                  edit={edit}
                  initialReference={dynamicField?.text}
                  onInsert={dynamicField?.insert}
                  onClose={() => setModal(null)}
                />
              ),
              bindingEditor: request && collection && (
                <BindingDialog
                  key={request.id}
                  workspace={workspace}
                  collection={collection}
                  request={request}
                  sending={sending}
                  edit={edit}
                  toast={showToast}
                />
              ),
              collectionSettings: settingsCollection && (
                <CollectionSettings
                  key={`${settingsCollection.id}\n${settingsTarget.scope}`}
                  collection={settingsCollection}
                  onChange={(update) =>
                    edit((current) => updateCollection(current, settingsCollection.id, update))
                  }
                  onExport={() => {}}
                  initialScope={settingsTarget.scope}
                  globalVariables={workspace.variables}
                />
              ),
              onDone: () => setModal(null),
            })
          }
          onClose={() => setModal(null)}
        />
      </div>
    </VariableSuggestions.Provider>
  );
}
