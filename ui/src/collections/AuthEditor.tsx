import "../styles/editors.css";
import { useRef, useState } from "react";
import { getSecret, setSecret } from "../core/commands";
import { translate } from "../core/i18n";
import type { Auth, AuthType } from "../core/workspace";
import { failureMessage } from "../core/workspaceStore";
import { useDraft } from "../hooks/useDraft";
import { AuthFields } from "./AuthFields";
import {
  chooseStoreInKeychain,
  editField,
  followGiven,
  initialAuthState,
  isGivenAgain,
  saveFailed,
  saveStarted,
  saveSucceeded,
} from "./authEditorState";
import { holdsCredentials } from "./authForm";
import { EditorError } from "./EditorError";
import { saveAuthSetting } from "./keychainMoves";

export interface AuthEditorProps {
  auth?: Auth;
  // Writes the saved setting into the target this editor was rendered for (a collection, folder or
  // request found by id in the latest workspace, the write dropped when it is gone). A save calls
  // the callback of the render in which it started: its answer lands in that target even when the
  // editor shows another one by then.
  onChange(auth: Auth): void;
  allowInherit?: boolean;
}

const typeOptions: readonly [AuthType, string][] = [
  ["none", "Yok"],
  ["basic", "Basic Auth"],
  ["bearer", "Bearer Token"],
  ["apikey", "API Key"],
];

// One authentication setting, edited in a local form and handed on when saved; the secret fields
// go to the credential store unless the user turns that off.
export function AuthEditor({ auth, onChange, allowInherit = true }: AuthEditorProps) {
  const [state, setState] = useState(() => initialAuthState(auth, allowInherit));
  if (!isGivenAgain(state, auth, allowInherit)) setState(followGiven(state, auth, allowInherit));
  const savingNow = useRef(false);
  useDraft(state.dirty);
  const { form } = state;

  const save = async () => {
    if (savingNow.current) return;
    savingNow.current = true;
    const write = onChange;
    const { changed, storeInKeychain } = state;
    setState(saveStarted);
    try {
      const next = await saveAuthSetting({ form, changed, storeInKeychain }, getSecret, setSecret);
      setState((current) => saveSucceeded(current, next));
      write(next);
    } catch (failure) {
      setState((current) => saveFailed(current, failureMessage(failure)));
    } finally {
      savingNow.current = false;
    }
  };

  return (
    <div className="auth-editor">
      <label className="form-label">
        {translate("Kimlik doğrulama")}
        <select
          aria-label={translate("Auth türü")}
          value={form.type}
          onChange={(event) =>
            setState((current) => editField(current, "type", event.target.value))
          }
        >
          {allowInherit && <option value="inherit">{translate("Üst kapsamdan miras al")}</option>}
          {typeOptions.map(([type, label]) => (
            <option key={type} value={type}>
              {translate(label)}
            </option>
          ))}
        </select>
      </label>
      <AuthFields
        form={form}
        onEdit={(field, value) => setState((current) => editField(current, field, value))}
      />
      {holdsCredentials(form.type) && (
        <label className="check-label">
          <input
            type="checkbox"
            checked={state.storeInKeychain}
            onChange={(event) =>
              setState((current) => chooseStoreInKeychain(current, event.target.checked))
            }
          />
          {translate(" Bilgileri sistemin güvenli deposunda sakla")}
        </label>
      )}
      <div className="auth-save">
        <button type="button" className="send" disabled={state.saving} onClick={() => void save()}>
          {translate(state.saving ? "Kaydediliyor…" : "Auth ayarlarını kaydet")}
        </button>
        {state.saved && <span className="hint">{translate("Kaydedildi")}</span>}
      </div>
      <EditorError error={state.error} />
      <p className="hint">
        {translate("Auth alanları ")}
        <code>{"{{token}}"}</code>
        {translate(
          " gibi değişkenleri destekler. Öncelik: koleksiyon → klasör → istek. Auth editörü aynı adlı elle girilmiş header’ı değiştirir.",
        )}
      </p>
    </div>
  );
}
