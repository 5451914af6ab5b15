// The state of the authentication editor and its changes, as pure steps over the previous state.
import type { Auth } from "../core/workspace";
import { loadForm, type FormField } from "./authForm";

export interface AuthEditorState {
  // The setting and inherit choice the editor was last given.
  givenAuth: Auth | undefined;
  givenAllowInherit: boolean;
  // The setting the editor's own last save handed on, if nothing else was loaded since: given
  // back, it reloads nothing.
  handed: Auth | undefined;
  form: Auth;
  changed: ReadonlySet<FormField>;
  storeInKeychain: boolean;
  saving: boolean;
  error: string;
  saved: boolean;
  dirty: boolean;
}

function loaded(
  state: Pick<AuthEditorState, "handed" | "storeInKeychain" | "saving" | "error">,
  auth: Auth | undefined,
  allowInherit: boolean,
): AuthEditorState {
  return {
    ...state,
    givenAuth: auth,
    givenAllowInherit: allowInherit,
    form: loadForm(auth, allowInherit),
    changed: new Set(),
    saved: false,
    dirty: false,
  };
}

export function initialAuthState(auth: Auth | undefined, allowInherit: boolean): AuthEditorState {
  const start = { handed: undefined, storeInKeychain: true, saving: false, error: "" };
  return loaded(start, auth, allowInherit);
}

export function isGivenAgain(
  state: AuthEditorState,
  auth: Auth | undefined,
  allowInherit: boolean,
): boolean {
  return auth === state.givenAuth && allowInherit === state.givenAllowInherit;
}

// A setting other than the one this editor handed on (another target, an undo, a recovery), or
// another inherit choice, reloads the form; store-in-keychain keeps its value.
export function followGiven(
  state: AuthEditorState,
  auth: Auth | undefined,
  allowInherit: boolean,
): AuthEditorState {
  const ownSave = state.handed !== undefined && auth === state.handed;
  if (allowInherit === state.givenAllowInherit && ownSave) return { ...state, givenAuth: auth };
  // Once another setting was loaded, the earlier save's setting given back is a change too.
  return { ...loaded(state, auth, allowInherit), handed: undefined };
}

export function editField(
  state: AuthEditorState,
  field: FormField,
  value: string,
): AuthEditorState {
  return {
    ...state,
    form: { ...state.form, [field]: value },
    changed: new Set(state.changed).add(field),
    dirty: true,
    saved: false,
  };
}

export function chooseStoreInKeychain(state: AuthEditorState, on: boolean): AuthEditorState {
  return { ...state, storeInKeychain: on, dirty: true };
}

export function saveStarted(state: AuthEditorState): AuthEditorState {
  return { ...state, saving: true, error: "" };
}

export function saveSucceeded(state: AuthEditorState, handed: Auth): AuthEditorState {
  return { ...state, handed, saving: false, changed: new Set(), dirty: false, saved: true };
}

export function saveFailed(state: AuthEditorState, message: string): AuthEditorState {
  return { ...state, saving: false, error: message };
}
