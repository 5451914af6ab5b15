// The secret texts of a collection, and the forms in which they may appear elsewhere in it.
//
// The masking rule: a known secret is replaced wherever it occurs (URLs, names, bodies, headers,
// dynamic values) except
//   - a value of one or two characters, and
//   - the user name of basic authentication,
// which are masked in their own field only (the row, authentication field or dynamic value key
// that holds them). Such values are digits and common words: masking "8" or "admin" everywhere
// would turn port 8080 or the path /admin/users into markers. A template value (one naming a
// variable) is never a secret and is not masked anywhere.
import { urlForms } from "../../core/urlForms";
import type { Auth, Collection, KeyValueRow, SavedRequest } from "../../core/workspace";
import { createMasker, type Masker } from "./secretFinder";
import { isSecretName, isTemplateValue } from "./secretNames";

export const minimumSharedLength = 3;

// The texts a secret stands as in a collection: as it is, and as a URL component, a form body or a
// JSON string writes it; each is masked.
export function collectionSecretForms(secret: string): string[] {
  const forms = [
    secret,
    encodeURIComponent(secret),
    new URLSearchParams([["", secret]]).toString().slice(1),
    JSON.stringify(secret).slice(1, -1),
  ];
  return [...new Set(forms)];
}

// The maskers of one export: `text` for any text, `url` also for the forms a URL parser gives a
// secret, for URLs and the names that often hold one.
export interface Maskers {
  text: Masker;
  url: Masker;
}

export function createMaskers(secrets: readonly string[]): Maskers {
  const forms = secrets.flatMap(collectionSecretForms);
  return {
    text: createMasker(forms),
    url: createMasker([...forms, ...secrets.flatMap(urlForms)]),
  };
}

const sharedSecret = (value: string | undefined): value is string =>
  value !== undefined && value.length >= minimumSharedLength && !isTemplateValue(value);

function variableSecrets(rows: readonly KeyValueRow[] | undefined, out: string[]): void {
  for (const row of rows ?? []) {
    if ((isSecretName(row.key) || row.secretRef !== undefined) && sharedSecret(row.value)) {
      out.push(row.value);
    }
  }
}

function authSecrets(auth: Auth | undefined, out: string[]): void {
  for (const value of [auth?.password, auth?.token, auth?.value]) {
    if (sharedSecret(value)) out.push(value);
  }
}

function requestSecrets(request: SavedRequest, out: string[]): void {
  for (const row of request.headers) {
    if (isSecretName(row.key) && sharedSecret(row.value)) out.push(row.value);
  }
  for (const dynamic of request.dynamicValues ?? []) {
    if (sharedSecret(dynamic.key)) out.push(dynamic.key);
  }
  authSecrets(request.auth, out);
}

// In collection order: variables of the collection, its environments and folders, the
// authentication of the collection and its folders, then each request's; then `others`, values
// taken out of the collection before (by the same rule).
export function knownSecrets(collection: Collection, others: readonly string[] = []): string[] {
  const out: string[] = [];
  variableSecrets(collection.variables, out);
  for (const environment of collection.environments ?? []) {
    variableSecrets(environment.variables, out);
  }
  for (const folder of collection.folders ?? []) variableSecrets(folder.variables, out);
  authSecrets(collection.auth, out);
  for (const folder of collection.folders ?? []) authSecrets(folder.auth, out);
  for (const request of collection.requests) requestSecrets(request, out);
  for (const value of others) if (sharedSecret(value)) out.push(value);
  return out;
}
