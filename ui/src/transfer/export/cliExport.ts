// The command-line document of one flow: exactly the collections, requests and variables it needs,
// every collection passed through the collection export, and no secret: authentication values and
// keychain-held values become variables holding the marker, for the user to fill in the file, and
// the flow's own texts are masked with the known secrets of every exported collection.
import type { Flow } from "../../core/flowRecords";
import type { SecretReader } from "../../core/secrets";
import type { Collection, Workspace } from "../../core/workspace";
import { checkFlowRunnable } from "../../flows/flowValidation";
import { prepareCliCollection, type ReferenceCounter } from "./cliCollection";
import { maskCollection } from "./collectionExport";
import { createMaskers, knownSecrets, type Maskers } from "./knownSecrets";
import { namedCollections, withStoredCredentials } from "./storedCredentials";
import { maskName } from "./urlMasking";

export interface CliFlowDocument {
  version: 1;
  activeId: string;
  collections: Collection[];
  flows: Flow[];
}

export const cliExportFileName = "tolvane-flow.json";

// Old collection id to its new id, and per old collection its old request ids to the new ones;
// and the known secrets of the exported collections.
interface ExportState {
  collections: Map<string, string>;
  requests: Map<string, Map<string, string>>;
  secrets: string[];
}

function exportedCollections(workspace: Workspace, flow: Flow, state: ExportState): Collection[] {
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
    state.secrets.push(...knownSecrets(prepared, removedSecrets));
    state.collections.set(collection.id, exported.id);
    state.requests.set(
      collection.id,
      new Map(prepared.requests.map((request, i) => [request.id, exported.requests[i].id])),
    );
    return exported;
  });
}

// The description and the tests' expected values are masked as any text of a collection; step
// and test names as request names, which often hold an address.
function maskFlowTexts(flow: Flow, maskers: Maskers): void {
  flow.description = maskers.text(flow.description);
  for (const step of flow.steps) {
    step.name = maskName(step.name, maskers.url);
    for (const assertion of step.assertions) {
      assertion.name = maskName(assertion.name, maskers.url);
      assertion.expected = maskers.text(assertion.expected);
    }
  }
}

// Steps point at the new ids (an id without a new counterpart stays); environments are kept for
// exported collections only, under their new ids.
function exportedFlow(flow: Flow, state: ExportState): Flow {
  const copy: Flow = structuredClone(flow);
  copy.variableScope = "run";
  for (const step of copy.steps) {
    const requests = state.requests.get(step.collectionId);
    step.requestId = requests?.get(step.requestId) ?? step.requestId;
    step.collectionId = state.collections.get(step.collectionId) ?? step.collectionId;
  }
  maskFlowTexts(copy, createMaskers(state.secrets));
  if (flow.environments !== undefined) {
    const environments: Record<string, string> = {};
    for (const [oldId, environmentId] of Object.entries(flow.environments)) {
      const newId = state.collections.get(oldId);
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
  const state: ExportState = { collections: new Map(), requests: new Map(), secrets: [] };
  const collections = exportedCollections(source, flow, state);
  const document: CliFlowDocument = {
    version: 1,
    activeId: collections[0]?.requests[0]?.id ?? "",
    collections,
    flows: [exportedFlow(flow, state)],
  };
  return JSON.stringify(document, null, 2);
}
