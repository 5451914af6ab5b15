import "../../styles/requestEditor.css";
import { Copy, Send, Trash2, X } from "lucide-react";
import type { KeyboardEvent, ReactNode } from "react";
import { AutocompleteInput } from "../../components/completion/AutocompleteInput";
import { AuthEditor } from "../../collections/AuthEditor";
import { formatNumber, translate } from "../../core/i18n";
import type { PanelLayout } from "../../core/preferences";
import type { Collection, SavedRequest } from "../../core/workspace";
import type { EditorCollection, RequestEditorActions, RequestEditorSlots } from "./editorContract";
import {
  BodyPanel,
  ExtractPanel,
  HeadersPanel,
  OrganizePanel,
  ParamsPanel,
  SettingsPanel,
  type PanelProps,
} from "./RequestPanels";
import { methodOptions, requestTabs, tabBadge, type RequestTab } from "./requestEdits";

export interface RequestEditorProps {
  request: SavedRequest;
  collection: EditorCollection;
  // The number of the collection's own variables, shown on the variables button.
  variableCount: number;
  collections: readonly Collection[];
  layout: PanelLayout;
  panelHeight: number;
  // The workspace's save status, translated.
  saveStatus: string;
  // A send runs somewhere in the application.
  sending: boolean;
  tab: RequestTab;
  onTab(tab: RequestTab): void;
  actions: RequestEditorActions;
  slots: RequestEditorSlots;
}

// "Params", "Headers", "Auth" and "Body" read the same in every language, and so does "Atamalar".
function tabLabel(tab: RequestTab): string {
  switch (tab) {
    case "Extract":
      return "Atamalar";
    case "Organize":
      return translate("Düzen");
    case "Settings":
      return translate("Ayarlar");
    default:
      return tab;
  }
}

function TabPanel(props: PanelProps & { tab: RequestTab }) {
  switch (props.tab) {
    case "Params":
      return <ParamsPanel {...props} />;
    case "Headers":
      return <HeadersPanel {...props} />;
    case "Auth":
      return (
        <AuthEditor
          key={props.request.id}
          auth={props.request.auth}
          onChange={(auth) => props.actions.edit({ auth })}
        />
      );
    case "Body":
      return <BodyPanel {...props} />;
    case "Extract":
      return <ExtractPanel {...props} />;
    case "Organize":
      return <OrganizePanel {...props} />;
    case "Settings":
      return <SettingsPanel {...props} />;
  }
}

function SendButton({
  sending,
  actions,
  elapsed,
}: {
  sending: boolean;
  actions: RequestEditorActions;
  elapsed: ReactNode;
}) {
  if (sending) {
    return (
      <button type="button" className="send cancel" onClick={actions.cancel}>
        <X size={15} aria-hidden="true" />
        <span>{translate("İptal")}</span>
        {elapsed}
      </button>
    );
  }
  return (
    <button type="button" className="send" onClick={actions.send}>
      <Send size={15} aria-hidden="true" />
      <span>{translate("Gönder")}</span>
      <kbd>Ctrl+Enter</kbd>
    </button>
  );
}

// The request pane: name and save state, method, address and send, the tabs and their panel.
export function RequestEditor(props: RequestEditorProps) {
  const { request, collection, actions } = props;
  const method = request.method;
  const sendOnEnter = (event: KeyboardEvent) => {
    if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
    event.preventDefault();
    actions.send();
  };
  const panelStyle = props.layout === "vertical" ? { height: `${props.panelHeight}px` } : undefined;
  return (
    <div className="request-editor">
      <div className="request-title">
        <input
          className="request-name"
          aria-label={translate("İstek adı")}
          value={request.name}
          onChange={(event) => actions.edit({ name: event.target.value })}
        />
        <span className="save-state">{props.saveStatus}</span>
        <button
          type="button"
          className="icon subtle"
          title={translate("İsteği çoğalt")}
          aria-label={translate("İsteği çoğalt")}
          onClick={actions.duplicate}
        >
          <Copy size={15} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="icon subtle"
          title={translate("İsteği sil")}
          aria-label={translate("İsteği sil")}
          onClick={actions.remove}
        >
          <Trash2 size={15} aria-hidden="true" />
        </button>
      </div>
      <div className="url-row">
        <select
          className={`method-${method.toLowerCase()}`}
          aria-label={translate("HTTP metodu")}
          value={method}
          onChange={(event) => actions.edit({ method: event.target.value })}
        >
          {methodOptions(method).map((option) => (
            <option key={option} value={option}>
              {option}
            </option>
          ))}
        </select>
        <AutocompleteInput
          className="url-field"
          aria-label={translate("İstek URL")}
          placeholder="https://api.example.com/v1/users"
          spellCheck={false}
          value={request.url}
          onChange={(event) => actions.edit({ url: event.target.value })}
          onKeyDown={sendOnEnter}
        />
        <SendButton sending={props.sending} actions={actions} elapsed={props.slots.elapsed} />
      </div>
      <div className="request-tab-row">
        <div className="request-tabs" role="tablist">
          {requestTabs.map((tab) => {
            const badge = tabBadge(request, tab);
            return (
              <button
                key={tab}
                type="button"
                role="tab"
                aria-selected={props.tab === tab}
                className={props.tab === tab ? "active" : undefined}
                onClick={() => props.onTab(tab)}
              >
                {tabLabel(tab)}
                {badge && (
                  // The body's dot only repeats what the Body tab shows; counts are read out.
                  <span className="badge" aria-hidden={badge === "•" ? true : undefined}>
                    {badge}
                  </span>
                )}
              </button>
            );
          })}
        </div>
        <div className="request-tab-actions">
          <button type="button" className="secondary small" onClick={actions.openDynamicValues}>
            {translate(" Dinamik değerler")}
            <span className="count">{request.dynamicValues?.length ?? 0}</span>
          </button>
          <button type="button" className="secondary small" onClick={actions.openVariables}>
            {translate(" Değişkenler")}
            <span className="count">{formatNumber(props.variableCount)}</span>
          </button>
        </div>
      </div>
      <div className="request-panel" role="tabpanel" style={panelStyle}>
        <TabPanel
          tab={props.tab}
          request={request}
          collection={collection}
          collections={props.collections}
          slots={props.slots}
          actions={actions}
        />
      </div>
    </div>
  );
}
