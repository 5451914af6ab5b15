// Fills the authentication settings a flow's export needs with the values kept in the credential
// store, on a copy of the workspace, and records which of those values the export must mask
// everywhere.
import type { Flow } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import type { SecretReader } from "../../core/secrets";
import { newId, type Auth, type Collection, type Workspace } from "../../core/workspace";
import { isTemplateValue } from "./secretNames";

// Names no stored value: a row carrying it only makes the collection export mask its value.
export const maskOnlyReference = "zintu.export.mask-only";

export const hasCredentialRef = (auth: Auth | undefined): boolean =>
  typeof auth?.credentialRef === "string" && auth.credentialRef !== "";

const storedFields = ["token", "username", "password", "value"] as const;

// The collections some step names, enabled or not, in workspace order.
export function namedCollections(workspace: Pick<Workspace, "collections">, flow: Flow) {
  const ids = new Set(flow.steps.map((step) => step.collectionId));
  return workspace.collections.filter((collection) => ids.has(collection.id));
}

async function readStored(read: SecretReader, reference: string): Promise<Record<string, unknown>> {
  try {
    const stored: unknown = JSON.parse(await read(reference));
    if (stored !== null && typeof stored === "object" && !Array.isArray(stored)) {
      return stored as Record<string, unknown>;
    }
  } catch {
    // Reported below as one failure, whatever the cause.
  }
  throw new Error(translate("Güvenli auth bilgisi çözülemedi."));
}

interface Counter {
  value: number;
}

// The user name is filled in but not masked everywhere: it is masked in its own field, where the
// export turns it into a variable reference (user names are common words such as "admin").
async function fillAuth(auth: Auth, collection: Collection, read: SecretReader, count: Counter) {
  const stored = await readStored(read, auth.credentialRef!);
  for (const field of storedFields) {
    const value = stored[field];
    if (typeof value !== "string") continue;
    auth[field] = value;
    if (field === "username" || value === "" || isTemplateValue(value)) continue;
    count.value += 1;
    collection.variables.push({
      id: newId(),
      key: `export_secret_${count.value}`,
      value,
      enabled: true,
      secretRef: maskOnlyReference,
    });
  }
}

function authsToFill(collection: Collection, requestIds: ReadonlySet<string>): Auth[] {
  const auths = [
    collection.auth,
    ...(collection.folders ?? []).map((folder) => folder.auth),
    ...collection.requests.filter((request) => requestIds.has(request.id)).map((r) => r.auth),
  ];
  return auths.filter((auth): auth is Auth => hasCredentialRef(auth));
}

// A deep copy of the workspace in which every keychain-backed authentication of the flow's
// collections, folders and requests holds its stored values.
export async function withStoredCredentials(
  workspace: Workspace,
  flow: Flow,
  read: SecretReader,
): Promise<Workspace> {
  const copy = structuredClone(workspace);
  const requestIds = new Set(flow.steps.map((step) => step.requestId));
  const count: Counter = { value: 0 };
  for (const collection of namedCollections(copy, flow)) {
    for (const auth of authsToFill(collection, requestIds)) {
      await fillAuth(auth, collection, read, count);
    }
  }
  return copy;
}
