// The active request in the content area: its editor and its response side by side or one
// above the other, with what other modules render inside the editor.
import { memo, useCallback, type PointerEvent as ReactPointerEvent } from "react";
import { translate } from "../../core/i18n";
import type { Preferences } from "../../core/preferences";
import type { Collection, SavedRequest, Workspace } from "../../core/workspace";
import { useLanguage } from "../../hooks/useLanguage";
import { saveStatusTexts, type SaveStatus } from "../../core/workspaceStore";
import { BindingList } from "../../request/BindingList";
import type { ResponseBinding } from "../../request/bindings";
import { RequestEditor } from "../../request/editor/RequestEditor";
import {
  updateRequest,
  updateRequestWith,
  type RequestTab,
} from "../../request/editor/requestEdits";
import { JsonBodyEditor } from "../../request/jsonEditor/JsonBodyEditor";
import { UploadPanel } from "../../request/UploadPanel";
import { ElapsedTicker } from "../../response/ElapsedTicker";
import { ResponsePane } from "../../response/ResponsePane";
import type { ResponseViewState } from "../../response/viewState";
import type { EditorCollection } from "../../request/editor/editorContract";
import { editorActions, type EditorActionSources } from "./editorActions";
import { RequestLayout } from "./RequestLayout";
import type { RunnerState } from "../../request/requestRunner";

// A string field of the JSON body editor the dynamic values dialog was opened from.
export interface DynamicField {
  text: string;
  insert(reference: string): void;
}

export interface ActiveRequestViewProps {
  // The collections' outline, for the move choices (see useCollectionOutline).
  collections: readonly Collection[];
  collection: EditorCollection | undefined;
  variableCount: number;
  request: SavedRequest;
  preferences: Preferences;
  saveStatus: SaveStatus;
  sending: RunnerState;
  requestTab: RequestTab;
  onRequestTab(tab: RequestTab): void;
  responseView: ResponseViewState;
  onResponseView(view: ResponseViewState): void;
  edit(update: (workspace: Workspace) => Workspace): void;
  actionSources: EditorActionSources;
  onDynamicField(field: DynamicField): void;
  onResize(event: ReactPointerEvent<HTMLElement>): void;
}

// Drawn again only when its props change, and with the interface language: the root hands it
// handlers that keep their identity.
export const ActiveRequestView = memo(function ActiveRequestView(props: ActiveRequestViewProps) {
  useLanguage();
  const { request, collection, sending, edit, preferences } = props;
  const requestId = request.id;
  const busy = sending.busy;
  const { openModal } = props.actionSources;
  const onBind = useCallback(() => openModal("extract"), [openModal]);
  const editRequest = (update: Parameters<typeof updateRequest>[2]) =>
    edit((current) => updateRequest(current, requestId, update));
  const editor = collection && (
    <RequestEditor
      request={request}
      collection={collection}
      variableCount={props.variableCount}
      collections={props.collections}
      layout={preferences.panelLayout}
      panelHeight={preferences.panelHeight}
      saveStatus={props.saveStatus ? translate(saveStatusTexts[props.saveStatus]) : ""}
      sending={busy !== null}
      tab={props.requestTab}
      onTab={props.onRequestTab}
      actions={editorActions(props.actionSources, request, collection)}
      slots={{
        jsonBodyEditor: (
          <JsonBodyEditor
            key={requestId}
            body={request.body}
            selection={request.jsonBodySelection}
            onChange={(change) =>
              edit((current) =>
                updateRequestWith(current, requestId, (latest) =>
                  change({ body: latest.body, jsonBodySelection: latest.jsonBodySelection }),
                ),
              )
            }
            onDynamicValue={(text, insert) => props.onDynamicField({ text, insert })}
          />
        ),
        uploadPanel: (
          <UploadPanel
            request={request}
            onChange={editRequest}
            onError={(text) => props.actionSources.toast("failure", text)}
          />
        ),
        bindingList: (
          <BindingList
            bindings={(request.responseBindings ?? []) as ResponseBinding[]}
            onChange={(responseBindings) => editRequest({ responseBindings })}
          />
        ),
        elapsed: busy && <ElapsedTicker key={busy.id} />,
      }}
    />
  );
  return (
    <RequestLayout
      layout={preferences.panelLayout}
      requestPaneRatio={preferences.requestPaneRatio}
      editor={editor}
      response={
        <ResponsePane
          response={sending.responses.get(requestId) ?? null}
          error={sending.errors.get(requestId) ?? ""}
          bindingReport={sending.bindingReports.get(requestId) ?? null}
          busy={busy?.requestId === requestId}
          anySending={busy !== null}
          viewState={props.responseView}
          onViewState={props.onResponseView}
          onBind={onBind}
          toast={props.actionSources.toast}
        />
      }
      onResize={props.onResize}
    />
  );
});
