// The command-line document of one flow: exactly the collections, requests and variables it needs,
// every collection passed through the collection export, and no secret: authentication values and
// keychain-held values become variables holding the marker, for the user to fill in the file.
import type { SecretReader } from "../../core/secrets";
import type { Collection, Workspace } from "../../core/workspace";
import type { Flow } from "../../flows/flowModel";
import { checkFlowRunnable } from "../../flows/flowValidation";
import { prepareCliCollection, type ReferenceCounter } from "./cliCollection";
import { maskCollection } from "./collectionExport";
import { namedCollections, withStoredCredentials } from "./storedCredentials";

export interface CliFlowDocument {
  version: 1;
  activeId: string;
  collections: Collection[];
  flows: Flow[];
}

export const cliExportFileName = "tolvane-flow.json";

// Old collection id to its new id, and per old collection its old request ids to the new ones.
interface IdChanges {
  collections: Map<string, string>;
  requests: Map<string, Map<string, string>>;
}

function exportedCollections(workspace: Workspace, flow: Flow, ids: IdChanges): Collection[] {
  const counter: ReferenceCounter = { value: 0 };
  return namedCollections(workspace, flow).map((collection) => {
    const requestIds = new Set(
      flow.steps.filter((s) => s.collectionId === collection.id).map((s) => s.requestId),
    );
    const { collection: prepared, removedSecrets } = prepareCliCollection(
      collection,
      workspace.variables ?? [],
      requestIds,
      counter,
    );
    const exported = maskCollection(prepared, removedSecrets);
    ids.collections.set(collection.id, exported.id);
    ids.requests.set(
      collection.id,
      new Map(prepared.requests.map((request, i) => [request.id, exported.requests[i].id])),
    );
    return exported;
  });
}

// Steps point at the new ids (an id without a new counterpart stays); environments are kept for
// exported collections only, under their new ids.
function exportedFlow(flow: Flow, ids: IdChanges): Flow {
  const copy: Flow = structuredClone(flow);
  copy.variableScope = "run";
  for (const step of copy.steps) {
    const requests = ids.requests.get(step.collectionId);
    step.requestId = requests?.get(step.requestId) ?? step.requestId;
    step.collectionId = ids.collections.get(step.collectionId) ?? step.collectionId;
  }
  if (flow.environments !== undefined) {
    const environments: Record<string, string> = {};
    for (const [oldId, environmentId] of Object.entries(flow.environments)) {
      const newId = ids.collections.get(oldId);
      if (newId !== undefined) environments[newId] = environmentId;
    }
    copy.environments = environments;
  }
  return copy;
}

// The document text. `readSecret` is given on the desktop only: the values of keychain-backed
// authentication are then read, used as the export's knowledge of what to mask, and never written.
// Raises the message of a failed credential read or of the flow's pre-run check.
export async function exportFlowForCli(
  workspace: Workspace,
  flow: Flow,
  readSecret?: SecretReader,
): Promise<string> {
  const source = readSecret ? await withStoredCredentials(workspace, flow, readSecret) : workspace;
  checkFlowRunnable(flow, source);
  const ids: IdChanges = { collections: new Map(), requests: new Map() };
  const collections = exportedCollections(source, flow, ids);
  const document: CliFlowDocument = {
    version: 1,
    activeId: collections[0]?.requests[0]?.id ?? "",
    collections,
    flows: [exportedFlow(flow, ids)],
  };
  return JSON.stringify(document, null, 2);
}
