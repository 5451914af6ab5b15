// Work on secret references throughout a record: filling an authentication setting from its
// credential-store item, and giving a copied record items of its own. The credential store comes
// in as the reader and writer (the command wrappers, or fakes in tests).
import { translate } from "./i18n";
import { newId, type Auth } from "./workspace";
import { isRecord } from "./plainData";

export type SecretReader = (reference: string) => Promise<string>;
export type SecretWriter = (reference: string, value: string) => Promise<unknown>;

// The read failure of the credential store: an item that does not hold a setting's fields is as
// unusable as one that is missing.
const unreadable =
  "Gizli değer bu cihazda bulunamadı veya erişim reddedildi. Yeniden girip kaydedin.";

// The setting with the fields stored under its `credentialRef` laid over it. A failed read, text
// that is not JSON, or JSON that is not an object fails the whole resolution.
export async function resolveAuthSecrets(auth: Auth, read: SecretReader): Promise<Auth> {
  const reference = auth.credentialRef;
  if (typeof reference !== "string" || reference === "") return auth;
  const stored: unknown = JSON.parse(await read(reference));
  if (!isRecord(stored)) throw new Error(translate(unreadable));
  return { ...auth, ...stored, credentialRef: reference };
}

// Where a new credential-store item's reference starts, by the member that holds it.
export const variableReferencePrefix = "zintu.var.";
export const authReferencePrefix = "zintu.auth.";

const referencePrefixes: Record<string, string> = {
  secretRef: variableReferencePrefix,
  credentialRef: authReferencePrefix,
};

interface ReferenceSite {
  holder: Record<string, unknown>;
  key: string;
  reference: string;
}

// Every non-empty `secretRef` or `credentialRef` member under `node`, depth first.
function referenceSites(node: unknown, sites: ReferenceSite[] = []): ReferenceSite[] {
  if (node === null || typeof node !== "object") return sites;
  const holder = node as Record<string, unknown>;
  for (const key of Object.keys(holder)) {
    const value = holder[key];
    if (Object.hasOwn(referencePrefixes, key) && typeof value === "string" && value !== "") {
      sites.push({ holder, key, reference: value });
    } else {
      referenceSites(value, sites);
    }
  }
  return sites;
}

// A deep copy of `record` that shares no credential-store item with it; references the record
// shares keep sharing one new item. The calls run one after another; any failure ends the copy
// with that failure (items written by then stay in the store).
export async function copySecretRefs<T>(
  record: T,
  read: SecretReader,
  write: SecretWriter,
): Promise<T> {
  const copy = structuredClone(record);
  const renewedRefs = new Map<string, string>();
  for (const { holder, key, reference } of referenceSites(copy)) {
    let renewed = renewedRefs.get(reference);
    if (renewed === undefined) {
      renewed = referencePrefixes[key] + newId();
      await write(renewed, await read(reference));
      renewedRefs.set(reference, renewed);
    }
    holder[key] = renewed;
  }
  return copy;
}
