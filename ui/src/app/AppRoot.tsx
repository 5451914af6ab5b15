import { lazy, Suspense, useCallback, useMemo, useRef, useState } from "react";
import { CollectionTree } from "../collections/CollectionTree";
import { RequestTabStrip } from "../collections/RequestTabStrip";
import { closeTab, tabAction, type TabAction } from "../collections/tabs";
import type { TreeAction } from "../collections/treeMenu";
import type { TreeTarget } from "../collections/treeOperations";
import type { RequestDragEvent } from "../collections/treeDrag";
import { useCollectionOutline } from "../collections/useCollectionOutline";
import { useTabNormalForm } from "../collections/useTabNormalForm";
import { useTreeActions } from "../collections/useTreeActions";
import { translate } from "../core/i18n";
import { normalizePreferences, type Preferences } from "../core/preferences";
import { firstRunWorkspace, type SavedRequest, type Workspace } from "../core/workspace";
import { useSameSuggestions } from "../components/completion/useSameSuggestions";
import { useStableHandlers } from "../hooks/useStableHandlers";
import { failureMessage } from "../core/workspaceStore";
import { useLanguage } from "../hooks/useLanguage";
import { useLanguageEffect } from "../hooks/useLanguageEffect";
import { useTheme } from "../hooks/useTheme";
import { useWorkspaceStore } from "../hooks/useWorkspaceStore";
import { initialResponseViewState, type ResponseViewState } from "../response/viewState";
import { HistoryPanel } from "../history/HistoryPanel";
import type { RequestTab } from "../request/editor/requestEdits";
import { VariableSuggestions } from "../components/completion/VariableSuggestions";
import { suggestionsFor } from "./frame/activeSuggestions";
import { ContentArea } from "./frame/ContentArea";
import { ErrorBanner } from "./frame/ErrorBanner";
import { ActiveRequestView, type DynamicField } from "./frame/ActiveRequestView";
import { copyWithToast } from "./frame/feedback";
import {
  useEditorCollection,
  useEnvironmentChoices,
  useTabStripWorkspace,
} from "./frame/frameViews";
import {
  activeCollection,
  activeRequest,
  addCollection,
  addRequest,
  addRequestToActive,
  collectionSettingsView,
  setActiveEnvironment,
} from "./frame/frameEdits";
import { FrameDialogs } from "./frame/FrameDialogs";
import type { ModalKind } from "./frame/ModalHost";
import { DeleteUndoBar, LoadingScreen, TreeWorking, UpdateOverlay } from "./frame/Overlays";
import { Rail } from "./frame/Rail";
import { Sidebar } from "./frame/Sidebar";
import { StatusBar } from "./frame/StatusBar";
import { Toast } from "../components/toast/Toast";
import { TopBar } from "./frame/TopBar";
import { useImportWiring } from "./frame/useImportWiring";
import { saveTextFile } from "../core/commands";
import { exportCollection } from "../transfer/export/collectionExport";
import { saveCollectionExport, saveExportText } from "../transfer/export/exportActions";
import { usePageState } from "./frame/usePageState";
import { settingsPageProps } from "./frame/settingsPageProps";
import { useFlowsPageProps } from "./frame/flowsPageProps";
import { useFlowRuns } from "./frame/useFlowRuns";
import { createResultSide } from "../flows/results/resultSide";
import { useShortcuts } from "./frame/useShortcuts";
import { chooseFromPalette, type FlowFocus } from "./frame/paletteChoice";
import { useRequestSending } from "./frame/useRequestSending";
import { useSidebarSearch } from "./frame/useSidebarSearch";
import { useToast } from "../components/toast/useToast";
import { startPanelResize, type ResizeKey } from "./layout/panelResize";
import { useSidebarVisibility } from "./layout/useSidebarVisibility";
import { CommandPalette } from "./palette/CommandPalette";
import type { PaletteItem } from "./palette/paletteItems";
import { isApplying } from "../updates/updateStatus";
import { useUpdater } from "../updates/useUpdateController";
import { useCloseProtocol } from "./useCloseProtocol";
import { useOpenSettingsEvent } from "./useOpenSettingsEvent";

const FlowsPage = lazy(() => import("../pages/FlowsPage"));
const SettingsPage = lazy(() => import("../pages/SettingsPage"));

// The collection and folder the collection settings dialog opens with.
interface SettingsTarget {
  collectionId: string;
  scope: string;
}

export function AppRoot() {
  const [store, state] = useWorkspaceStore(firstRunWorkspace);
  const { workspace } = state;
  const preferences = useMemo(
    () => normalizePreferences(workspace.preferences),
    [workspace.preferences],
  );
  useLanguage();
  useLanguageEffect(preferences.language);
  useTheme(preferences.theme);
  const pages = usePageState();
  const sidebar = useSidebarVisibility(preferences.sidebarMode);
  const [toast, showToast, clearToast] = useToast();
  const [modal, setModal] = useState<ModalKind | null>(null);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const [flowFocus, setFlowFocus] = useState<FlowFocus | null>(null);
  const search = useSidebarSearch();
  const [requestTab, setRequestTab] = useState<RequestTab>("Params");
  const [responseView, setResponseView] = useState<ResponseViewState>(initialResponseViewState);
  // The field the dynamic values dialog was opened from, if any: its text and what sets it.
  const [dynamicField, setDynamicField] = useState<DynamicField | null>(null);
  const [settingsTarget, setSettingsTarget] = useState<SettingsTarget>({
    collectionId: "",
    scope: "",
  });
  const requestDrag = useRef<((event: RequestDragEvent) => void) | null>(null);
  const [resultSide] = useState(createResultSide);

  const edit = store.setWorkspace;
  const getWorkspace = useCallback(() => store.getState().workspace, [store]);
  const sending = useRequestSending({
    getWorkspace,
    setWorkspace: edit,
    flowActive: () => flowRuns.gate.isRunActive(),
    updateApplying: () => isApplying(update),
    toast: showToast,
    onEnded: () => setResponseView((view) => ({ ...view, tab: "body" })),
  });
  const busyId = sending.state.busy?.requestId ?? null;
  const flowRuns = useFlowRuns({
    getWorkspace,
    isEditorSending: () => sending.runner.getState().busy !== null,
    isClosing: () => closing.current,
    isApplyingUpdate: () => isApplying(update),
    sending,
  });
  useTabNormalForm(state.ready, workspace, edit);
  const openCollectionSettings = (collectionId: string, scope: string) => {
    if (pages.page === "settings") pages.leaveSettings();
    setSettingsTarget({ collectionId, scope });
    setModal("collection");
  };
  const exportEffects = { saveTextFile, toast: showToast };
  const tree = useTreeActions({
    getWorkspace,
    setWorkspace: edit,
    busyId,
    settingsShown: pages.page === "settings",
    leaveSettings: pages.leaveSettings,
    showRequests: () => pages.show("requests"),
    toast: showToast,
    clearToast,
    setSearch: search.set,
    openCollectionSettings,
    openOrganisation: () => setRequestTab("Organize"),
    copyText: (text) => void copyWithToast(text, showToast),
    exportCollection: (target) => void saveCollectionExport(target, exportEffects),
  });
  const updater = useUpdater({
    enabled: state.ready && !state.loadFailed,
    automatic: preferences.automaticUpdates,
    sending: busyId !== null,
    flowActive: flowRuns.active,
    settingsOpen: pages.page === "settings",
    dialogOpen: modal !== null || Boolean(tree.dialog) || tree.working,
    saveStatus: state.saveStatus,
    save: () => store.saveLatest(),
  });
  const { update } = updater;
  const setPreferences = useCallback(
    (patch: Partial<Preferences>) =>
      edit((current: Workspace) => ({
        ...current,
        preferences: { ...normalizePreferences(current.preferences), ...patch },
      })),
    [edit],
  );

  const importDialog = useImportWiring({
    getWorkspace,
    setWorkspace: edit,
    closeDialog: () => setModal(null),
    showRequests: () => pages.show("requests"),
    toast: showToast,
  });

  useOpenSettingsEvent(() => pages.openSettings());
  const closing = useCloseProtocol({
    saveLatest: () => store.saveLatest(),
    stopFlow: flowRuns.gate.stopFunction(),
    isApplyingUpdate: () => isApplying(update),
    showError: store.setStorageError,
  });

  const closeModal = () => {
    // Closing the import dialog drops the reply of a download still under way.
    if (modal === "import") importDialog.model.close();
    setModal(null);
  };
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
    closeDialog: closeModal,
  });

  // Recovery from the backup, for the Settings page: the undo records go with the replaced
  // workspace; a failure shows in the toast and reaches the caller too.
  const recoverFromBackup = async () => {
    try {
      await store.recover();
    } catch (error) {
      showToast("failure", failureMessage(error));
      throw error;
    }
    tree.dropSnapshots();
    showToast("success", "Önceki yedek kurtarıldı.");
  };

  const choose = (item: PaletteItem) =>
    chooseFromPalette(item, {
      edit,
      show: pages.show,
      flowActive: flowRuns.active,
      setFlowFocus,
      toast: showToast,
    });

  const resize = (key: ResizeKey, event: React.PointerEvent<HTMLElement>) =>
    startPanelResize(event, key, {
      preferences,
      write: (changed, value) => setPreferences({ [changed]: value }),
      hold: sidebar.interaction,
      window,
    });

  const mode = preferences.sidebarMode;
  const { collections, activeId } = workspace;
  const collection = useMemo(
    () => activeCollection({ collections, activeId }),
    [collections, activeId],
  );
  const request = useMemo(() => activeRequest({ collections, activeId }), [collections, activeId]);
  // What the memoised parts of the frame take: handlers that keep their identity, and views of the
  // workspace that change only with what each part shows.
  const on = useStableHandlers({
    openModal: (kind: ModalKind) => {
      if (kind === "dynamic") setDynamicField(null);
      setModal(kind);
    },
    openCollectionSettings,
    collections: () => {
      pages.show("requests");
      if (mode === "auto") sidebar.reveal();
      if (mode === "hidden") setPreferences({ sidebarMode: "pinned" });
    },
    flows: () => pages.show("flows"),
    history: () => pages.show("history"),
    requests: () => pages.show("requests"),
    settings: () => pages.openSettings(),
    updates: () => pages.openSettings("updates"),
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
    palette: () => setPaletteOpen(true),
    environment: (id: string) =>
      collection && edit((current) => setActiveEnvironment(current, collection.id, id)),
    openImport,
    newRequest,
    addCollection: () => {
      edit(addCollection);
      pages.show("requests");
    },
    dismissImportHint: () => setPreferences({ importHintDismissed: true }),
    requestDrag: (event: RequestDragEvent) => requestDrag.current?.(event),
    closeTab: (id: string) => edit((current) => closeTab(current, id)),
    tabAction: (id: string, action: TabAction) => edit((current) => tabAction(current, id, action)),
    openAsRequest: (opened: SavedRequest, collectionId: string) => {
      // Without any collection there is nowhere to add it: nothing happens.
      if (getWorkspace().collections.length === 0) return;
      edit((current) => addRequest(current, opened, collectionId));
      pages.show("requests");
      showToast(
        "success",
        "Gönderim yeni istek olarak açıldı; gizli değerleri ve dosyaları kontrol edin.",
      );
    },
    openFromFlow: (id: string) => {
      edit((current) => ({ ...current, activeId: id }));
      pages.show("requests");
    },
    dynamicField: (field: DynamicField) => {
      setDynamicField(field);
      setModal("dynamic");
    },
    resizeSidebar: (event: React.PointerEvent<HTMLElement>) => resize("sidebarWidth", event),
    resizeRequest: (event: React.PointerEvent<HTMLElement>) =>
      resize(preferences.panelLayout === "horizontal" ? "requestPaneRatio" : "panelHeight", event),
    treeAction: (target: TreeTarget, action: TreeAction) => void tree.onAction(target, action),
    send: () => sending.send(),
    cancel: () => sending.cancel(),
  });
  const actionSources = useMemo(
    () => ({
      edit,
      treeAction: on.treeAction,
      move: tree.onMove,
      openModal: on.openModal,
      openCollectionSettings: on.openCollectionSettings,
      send: on.send,
      cancel: on.cancel,
      toast: showToast,
    }),
    [edit, on, tree.onMove, showToast],
  );
  const outline = useCollectionOutline(collections);
  const environments = useEnvironmentChoices(collection);
  const editorCollection = useEditorCollection(collection);
  const tabWorkspace = useTabStripWorkspace(workspace);
  const flowsPage = useFlowsPageProps({
    active: pages.page === "flows",
    requestDrag,
    focus: flowFocus,
    workspace,
    getWorkspace,
    edit,
    openRequest: on.openFromFlow,
    runs: flowRuns,
    results: resultSide,
  });
  const { onSelect, onMove, onManage, onAction } = tree;
  const treeElement = useMemo(
    () => (
      <CollectionTree
        collections={outline}
        activeId={activeId}
        busyId={busyId}
        search={search.tree}
        navigationKey={pages.page}
        onSelect={onSelect}
        onMove={onMove}
        onManage={onManage}
        onAction={onAction}
        onInteractionChange={sidebar.interaction}
        onRequestDrag={on.requestDrag}
      />
    ),
    [
      outline,
      activeId,
      busyId,
      search.tree,
      pages.page,
      onSelect,
      onMove,
      onManage,
      onAction,
      sidebar.interaction,
      on,
    ],
  );
  const showImportHint = !preferences.importHintDismissed;
  const importHint = useMemo(
    () => importDialog.hint(showImportHint, on.openImport, on.dismissImportHint),
    // The card depends only on whether it is shown: its handlers keep their identity.
    [showImportHint, on],
  );

  // A new list only when the active request's variables change: every field that completes reads
  // it.
  const suggestions = useSameSuggestions(
    useMemo(
      () => suggestionsFor(workspace.variables, collection, request),
      [workspace.variables, collection, request],
    ),
  );

  if (!state.ready) return <LoadingScreen />;

  const settingsView = collectionSettingsView(workspace, settingsTarget);
  const gridColumns = `58px ${mode === "pinned" ? preferences.sidebarWidth : 0}px minmax(0, 1fr)`;
  const appClass = `app sidebar-${mode}${sidebar.visible ? " sidebar-visible" : ""}`;
  const appStyle = {
    gridTemplateColumns: gridColumns,
    "--sidebar-width": `${preferences.sidebarWidth}px`,
  } as React.CSSProperties;

  return (
    <VariableSuggestions.Provider value={suggestions}>
      {/* While an update is applied nothing under its overlay takes input: an edit made then
          would be lost at the restart. */}
      <div className={appClass} style={appStyle} inert={updater.applying}>
        <Rail
          page={pages.page}
          flowActive={flowRuns.active}
          onCollections={on.collections}
          onFlows={on.flows}
          onHistory={on.history}
          onSettings={on.settings}
          toast={showToast}
          onPointerEnter={on.revealSidebar}
          onPointerLeave={on.closeSidebarSoon}
        />
        {mode === "auto" && (
          <div className="sidebar-reveal-zone" onPointerEnter={sidebar.reveal} aria-hidden="true" />
        )}
        <Sidebar
          visible={sidebar.visible}
          sidebarRef={sidebar.sidebarRef}
          search={search.field}
          onSearch={search.type}
          onNewRequest={on.newRequest}
          onAddCollection={on.addCollection}
          tree={treeElement}
          importHint={importHint}
          onPointerEnter={on.revealSidebar}
          onPointerLeave={on.closeSidebarSoon}
          onFocus={on.revealSidebar}
          onBlur={on.closeSidebarSoon}
        />
        {sidebar.visible && (
          <div
            className="sidebar-resizer"
            role="separator"
            aria-label={translate("Koleksiyon panelini boyutlandır")}
            style={{ left: `${58 + preferences.sidebarWidth - 3}px` }}
            onPointerDown={on.resizeSidebar}
          />
        )}
        <main className="main">
          <TopBar
            page={pages.page}
            collectionName={collection?.name}
            environmentId={collection?.activeEnvironmentId ?? ""}
            environments={environments}
            sidebarVisible={sidebar.visible}
            onToggleSidebar={on.toggleSidebar}
            onPalette={on.palette}
            onLeaveSettings={pages.leaveSettings}
            onEnvironment={on.environment}
            onSettings={on.settings}
            onImport={on.openImport}
          />
          <ErrorBanner error={state.storageError} loadFailed={state.loadFailed} />
          {pages.page === "settings" && (
            <Suspense fallback={<p className="loading">{translate("Ayarlar yükleniyor…")}</p>}>
              <SettingsPage
                {...settingsPageProps({
                  section: pages.section,
                  openSection: pages.openSettings,
                  leave: pages.leaveSettings,
                  preferences,
                  setPreferences,
                  toast: showToast,
                  saveStatus: state.saveStatus,
                  update,
                  hasUpdate: updater.hasPending,
                  checkForUpdate: updater.check,
                  installNow: updater.installNow,
                  workspace,
                  restore: (document) => store.restoreWorkspace(document),
                  recover: recoverFromBackup,
                  canRecover: !tree.working && !flowRuns.active && sending.state.busy === null,
                  showHistory: on.history,
                })}
              />
            </Suspense>
          )}
          {pages.flowsMounted && (
            <div className="flows-page-host" hidden={pages.page !== "flows"}>
              <Suspense fallback={<p className="loading">{translate("Akışlar yükleniyor…")}</p>}>
                <FlowsPage {...flowsPage} />
              </Suspense>
            </div>
          )}
          {pages.page === "requests" && (
            <RequestTabStrip
              workspace={tabWorkspace}
              onSelect={tree.onSelect}
              onClose={on.closeTab}
              onAction={on.tabAction}
            />
          )}
          <ContentArea
            hidden={pages.page === "settings" || pages.page === "flows"}
            historyShown={pages.displayed === "history"}
            history={
              <HistoryPanel
                collectionId={collection?.id}
                onBack={on.requests}
                onOpenAsRequest={on.openAsRequest}
              />
            }
            requestLayout={
              request ? (
                <ActiveRequestView
                  collections={outline}
                  collection={editorCollection}
                  variableCount={collection?.variables.length ?? 0}
                  request={request}
                  preferences={preferences}
                  saveStatus={state.saveStatus}
                  sending={sending.state}
                  requestTab={requestTab}
                  onRequestTab={setRequestTab}
                  responseView={responseView}
                  onResponseView={setResponseView}
                  edit={edit}
                  actionSources={actionSources}
                  onDynamicField={on.dynamicField}
                  onResize={on.resizeRequest}
                />
              ) : null
            }
            onNewRequest={on.newRequest}
          />
          <StatusBar
            update={update}
            automaticUpdates={preferences.automaticUpdates}
            onUpdates={on.updates}
          />
        </main>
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
        <Toast line={toast} />
        {tree.working && <TreeWorking />}
        <FrameDialogs
          hidden={pages.page === "settings"}
          treeDialog={tree.dialog}
          kind={modal}
          importParts={importDialog.parts}
          workspace={workspace}
          collection={collection}
          request={request}
          settingsCollection={settingsView.collection}
          settingsScope={settingsView.scope}
          dynamicField={dynamicField}
          sending={sending}
          edit={edit}
          toast={showToast}
          collectionExport={{
            exportCollection,
            onExport: (name, text) => void saveExportText(name, text, exportEffects),
          }}
          onDone={() => setModal(null)}
          onClose={closeModal}
        />
      </div>
      {updater.applying && <UpdateOverlay update={update} />}
    </VariableSuggestions.Provider>
  );
}
