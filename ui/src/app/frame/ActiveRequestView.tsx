// The active request in the content area: its editor and its response side by side or one
// above the other, with what other modules render inside the editor.
import type { PointerEvent as ReactPointerEvent } from "react";
import { translate } from "../../core/i18n";
import type { Preferences } from "../../core/preferences";
import type { Collection, SavedRequest, Workspace } from "../../core/workspace";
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
import { editorActions, type EditorActionSources } from "./editorActions";
import { RequestLayout } from "./RequestLayout";
import type { RequestSending } from "./useRequestSending";

// A string field of the JSON body editor the dynamic values dialog was opened from.
export interface DynamicField {
  text: string;
  insert(reference: string): void;
}

export interface ActiveRequestViewProps {
  workspace: Workspace;
  collection: Collection | undefined;
  request: SavedRequest;
  preferences: Preferences;
  saveStatus: SaveStatus;
  sending: RequestSending;
  requestTab: RequestTab;
  onRequestTab(tab: RequestTab): void;
  responseView: ResponseViewState;
  onResponseView(view: ResponseViewState): void;
  edit(update: (workspace: Workspace) => Workspace): void;
  actionSources: EditorActionSources;
  onDynamicField(field: DynamicField): void;
  onResize(event: ReactPointerEvent<HTMLElement>): void;
}

export function ActiveRequestView(props: ActiveRequestViewProps) {
  const { request, collection, sending, edit, preferences } = props;
  const requestId = request.id;
  const busy = sending.state.busy;
  const editRequest = (update: Parameters<typeof updateRequest>[2]) =>
    edit((current) => updateRequest(current, requestId, update));
  const editor = collection && (
    <RequestEditor
      request={request}
      collection={collection}
      collections={props.workspace.collections}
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
          response={sending.state.responses.get(requestId) ?? null}
          error={sending.state.errors.get(requestId) ?? ""}
          bindingReport={sending.state.bindingReports.get(requestId) ?? null}
          busy={busy?.requestId === requestId}
          anySending={busy !== null}
          viewState={props.responseView}
          onViewState={props.onResponseView}
          onBind={() => props.actionSources.openModal("extract")}
          toast={props.actionSources.toast}
        />
      }
      onResize={props.onResize}
    />
  );
}
