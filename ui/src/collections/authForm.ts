// The authentication form: which fields each type has, which of them are secret, and the
// settings a save hands on. The fields of the other types stay in the form while the type
// changes, so switching back shows them again.
import type { Auth, AuthType } from "../core/workspace";

export type SecretField = "username" | "password" | "token" | "value";
export type FormField = "type" | SecretField | "key" | "location";
export type SecretObject = Record<string, unknown>;

// `key` and `location` of an API key are never secret.
export const secretFields: Readonly<Record<AuthType, readonly SecretField[]>> = {
  inherit: [],
  none: [],
  basic: ["username", "password"],
  bearer: ["token"],
  apikey: ["value"],
};

export function loadForm(auth: Auth | undefined, allowInherit: boolean): Auth {
  if (auth) return { ...auth };
  return { type: allowInherit ? "inherit" : "none" };
}

export function hasStoredSecret(form: Auth): boolean {
  return typeof form.credentialRef === "string" && form.credentialRef !== "";
}

export function holdsCredentials(type: AuthType): boolean {
  return secretFields[type].length > 0;
}

// The stored object is needed only for a secret field that was not typed anew: typing all of
// them replaces the item whole, which also repairs one missing on this device.
export function needsStoredSecret(form: Auth, changed: ReadonlySet<FormField>): boolean {
  return hasStoredSecret(form) && secretFields[form.type].some((field) => !changed.has(field));
}

// The text of a credential-store item as an object. A text that is JSON but not an object
// carries no fields.
export function parseStoredSecret(text: string): SecretObject {
  const parsed: unknown = JSON.parse(text);
  return typeof parsed === "object" && parsed !== null && !Array.isArray(parsed)
    ? (parsed as SecretObject)
    : {};
}

// The secret fields of the form's type on top of the stored object: a field typed anew, or every
// field when nothing is stored yet, takes the form's text; the others keep their stored values.
export function secretObject(
  form: Auth,
  changed: ReadonlySet<FormField>,
  stored: SecretObject,
): SecretObject {
  const result: SecretObject = { ...stored };
  for (const field of secretFields[form.type]) {
    if (changed.has(field) || !hasStoredSecret(form)) result[field] = form[field] ?? "";
  }
  return result;
}

// Only the reference and the fields that are not secret stay in the workspace.
export function keychainSetting(form: Auth, reference: string): Auth {
  const setting: Auth = { type: form.type };
  if (form.key !== undefined) setting.key = form.key;
  setting.location = form.location ?? "header";
  setting.credentialRef = reference;
  return setting;
}

// The secret values written in plain into the workspace.
export function plainSetting(form: Auth, secret: SecretObject): Auth {
  const { credentialRef: _dropped, ...rest } = form;
  return { ...rest, ...secret } as Auth;
}
