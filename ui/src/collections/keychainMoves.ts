// Moving values into the credential store. The reader and writer come in as arguments (the
// command wrappers in the application, fakes in tests); nothing here touches the workspace: the
// callers write the result once the store has answered.
import { translate } from "../core/i18n";
import { newId, type Auth, type KeyValueRow } from "../core/workspace";
import {
  keychainSetting,
  needsStoredSecret,
  parseStoredSecret,
  plainSetting,
  secretObject,
  type FormField,
} from "./authForm";

import {
  authReferencePrefix,
  variableReferencePrefix,
  type SecretReader,
  type SecretWriter,
} from "../core/secrets";

export function isKeychainRow(row: KeyValueRow): boolean {
  return typeof row.secretRef === "string" && row.secretRef !== "";
}

// Stores the row's value (the replacement typed for a keychain row, else its own value) under its
// reference or a new one, and answers the reference.
export async function moveValueToKeychain(
  row: KeyValueRow,
  pending: string | undefined,
  write: SecretWriter,
  makeId: () => string = newId,
): Promise<string> {
  const reference = isKeychainRow(row) ? row.secretRef! : variableReferencePrefix + makeId();
  const value = pending ? pending : row.value;
  if (value === "") throw new Error(translate("Gizli değeri girin."));
  await write(reference, value);
  return reference;
}

export interface AuthSave {
  form: Auth;
  changed: ReadonlySet<FormField>;
  storeInKeychain: boolean;
}

// The setting a save hands on. "none" and "inherit" keep nothing else; the secret fields go to
// the credential store, or in plain into the setting when the store is not used.
export async function saveAuthSetting(
  { form, changed, storeInKeychain }: AuthSave,
  read: SecretReader,
  write: SecretWriter,
  makeId: () => string = newId,
): Promise<Auth> {
  if (form.type === "none" || form.type === "inherit") return { type: form.type };
  const stored = needsStoredSecret(form, changed)
    ? parseStoredSecret(await read(form.credentialRef!))
    : {};
  const secret = secretObject(form, changed, stored);
  if (!storeInKeychain) return plainSetting(form, secret);
  const reference = form.credentialRef || authReferencePrefix + makeId();
  await write(reference, JSON.stringify(secret));
  return keychainSetting(form, reference);
}
