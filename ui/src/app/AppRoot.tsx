// The application frame over the one workspace store: rail, sidebar, top bar, pages, status bar,
// overlays and dialogs, the window-wide shortcuts and the close protocol.
import { lazy, Suspense, useCallback, useMemo, useRef, useState } from "react";
import { RequestTabStrip } from "../collections/RequestTabStrip";
import { closeTab } from "../collections/tabs";
import type { RequestDragEvent } from "../collections/treeDrag";
import { useTabNormalForm } from "../collections/useTabNormalForm";
import { useTreeActions } from "../collections/useTreeActions";
import { translate } from "../core/i18n";
import { normalizePreferences, type Preferences } from "../core/preferences";
import { firstRunWorkspace } from "../core/workspace";
import { useLanguage } from "../hooks/useLanguage";
import { useLanguageEffect } from "../hooks/useLanguageEffect";
import { useTheme } from "../hooks/useTheme";
import { useWorkspaceStore } from "../hooks/useWorkspaceStore";
import { initialResponseViewState, type ResponseViewState } from "../response/viewState";
import { HistoryPanel } from "../history/HistoryPanel";
import type { RequestTab } from "../request/editor/requestEdits";
import { SuggestionsProvider } from "../components/completion/VariableSuggestions";
import { ContentArea } from "./frame/ContentArea";
import { ErrorBanner } from "./frame/ErrorBanner";
import { ActiveRequestView } from "./frame/ActiveRequestView";
import { copyWithToast } from "./frame/feedback";
import { useFrameViews } from "./frame/frameViews";
import { collectionSettingsView, withPreferences } from "./frame/frameEdits";
import { FrameDialogs } from "./frame/FrameDialogs";
import { DeleteUndoBar, LoadingScreen, TreeWorking, UpdateOverlay } from "./frame/Overlays";
import { Rail } from "./frame/Rail";
import { Sidebar } from "./frame/Sidebar";
import { useImportHint, useTreeElement } from "./frame/sidebarElements";
import { StatusBar } from "./frame/StatusBar";
import { Toast } from "../components/toast/Toast";
import { TopBar } from "./frame/TopBar";
import { useFrameHandlers } from "./frame/useFrameHandlers";
import { useFrameModal } from "./frame/useFrameModal";
import { useImportWiring } from "./frame/useImportWiring";
import { saveTextFile } from "../core/commands";
import { exportCollection } from "../transfer/export/collectionExport";
import { saveCollectionExport, saveExportText } from "../transfer/export/exportActions";
import { usePageState } from "./frame/usePageState";
import { recoverFromBackup, settingsPageProps } from "./frame/settingsPageProps";
import { useFlowsPageProps } from "./frame/flowsPageProps";
import { useFlowRuns } from "./frame/useFlowRuns";
import { createResultSide } from "../flows/results/resultSide";
import { useShortcuts } from "./frame/useShortcuts";
import { chooseFromPalette, type FlowFocus } from "./frame/paletteChoice";
import { useRequestSending } from "./frame/useRequestSending";
import { useSidebarSearch } from "./frame/useSidebarSearch";
import { useToast } from "../components/toast/useToast";
import { frameGrid } from "./layout/frameGrid";
import { useSidebarVisibility } from "./layout/useSidebarVisibility";
import { CommandPalette } from "./palette/CommandPalette";
import type { PaletteItem } from "./palette/paletteItems";
import { isApplying } from "../updates/updateStatus";
import { useUpdater } from "../updates/useUpdateController";
import { useCloseProtocol } from "./useCloseProtocol";
import { useOpenSettingsEvent } from "./useOpenSettingsEvent";

const FlowsPage = lazy(() => import("../pages/FlowsPage"));
const SettingsPage = lazy(() => import("../pages/SettingsPage"));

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
  const modal = useFrameModal(pages);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const [flowFocus, setFlowFocus] = useState<FlowFocus | null>(null);
  const search = useSidebarSearch();
  const [requestTab, setRequestTab] = useState<RequestTab>("Params");
  const [responseView, setResponseView] = useState<ResponseViewState>(initialResponseViewState);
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
    openCollectionSettings: modal.openCollectionSettings,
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
    dialogOpen: modal.kind !== null || Boolean(tree.dialog) || tree.working,
    saveStatus: state.saveStatus,
    save: () => store.saveLatest(),
  });
  const { update } = updater;
  const setPreferences = useCallback(
    (patch: Partial<Preferences>) => edit(withPreferences(patch)),
    [edit],
  );

  const importDialog = useImportWiring({
    getWorkspace,
    setWorkspace: edit,
    closeDialog: modal.done,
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
    if (modal.kind === "import") importDialog.model.close();
    modal.done();
  };
  useShortcuts(pages.page, {
    palette: () => setPaletteOpen((open) => !open),
    closeTab: () => edit((current) => closeTab(current, current.activeId)),
    settings: () => pages.openSettings(),
    send: sending.send,
    import: modal.openImport,
    closeDialog: closeModal,
  });

  const choose = (item: PaletteItem) =>
    chooseFromPalette(item, {
      edit,
      show: pages.show,
      flowActive: flowRuns.active,
      setFlowFocus,
      toast: showToast,
    });

  const views = useFrameViews(workspace);
  const { collection, request } = views;
  const { on, actionSources } = useFrameHandlers({
    edit,
    getWorkspace,
    pages,
    sidebar,
    preferences,
    setPreferences,
    collection,
    tree,
    sending,
    modal,
    openPalette: () => setPaletteOpen(true),
    requestDrag,
    toast: showToast,
  });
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
  // The sidebar's parts, the same elements while what they show is.
  const treeElement = useTreeElement({
    collections: views.outline,
    activeId: workspace.activeId,
    busyId,
    search: search.tree,
    navigationKey: pages.page,
    onSelect: tree.onSelect,
    onMove: tree.onMove,
    onManage: tree.onManage,
    onAction: tree.onAction,
    onInteractionChange: sidebar.interaction,
    onRequestDrag: on.requestDrag,
  });
  const importHint = useImportHint(
    importDialog.hint,
    !preferences.importHintDismissed,
    on.openImport,
    on.dismissImportHint,
  );

  if (!state.ready) return <LoadingScreen />;

  const mode = preferences.sidebarMode;
  const settingsView = collectionSettingsView(workspace, modal.settingsTarget);
  const frame = frameGrid(mode, preferences.sidebarWidth, sidebar.visible);

  return (
    <SuggestionsProvider list={views.suggestions}>
      {/* While an update is applied nothing under its overlay takes input: an edit made then
          would be lost at the restart. */}
      <div className={frame.className} style={frame.style} inert={updater.applying}>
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
            environments={views.environments}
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
                  recover: () =>
                    recoverFromBackup(() => store.recover(), {
                      dropSnapshots: tree.dropSnapshots,
                      toast: showToast,
                    }),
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
              workspace={views.tabWorkspace}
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
                  collections={views.outline}
                  collection={views.editorCollection}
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
          kind={modal.kind}
          importParts={importDialog.parts}
          workspace={workspace}
          collection={collection}
          request={request}
          settingsCollection={settingsView.collection}
          settingsScope={settingsView.scope}
          dynamicField={modal.dynamicField}
          sending={sending}
          edit={edit}
          toast={showToast}
          collectionExport={{
            exportCollection,
            onExport: (name, text) => void saveExportText(name, text, exportEffects),
          }}
          onDone={modal.done}
          onClose={closeModal}
        />
      </div>
      {updater.applying && <UpdateOverlay update={update} />}
    </SuggestionsProvider>
  );
}
