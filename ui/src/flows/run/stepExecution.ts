// One step of a flow run: the saved request looked up in a copy of the workspace taken when the
// run was set up (with the flow's environments applied), the secrets its expectations need read,
// the request prepared and sent with a history context, and the response bindings applied either
// to the run alone or to the live workspace. Cancellation is checked after every awaited call.
import type { RequestContext, ResponseOutput } from "../../core/commands";
import type { Flow, FlowStep } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import type { SecretReader } from "../../core/secrets";
import {
  effectiveAuth,
  effectiveVariables,
  newId,
  type Auth,
  type Collection,
  type SavedRequest,
  type Workspace,
} from "../../core/workspace";
import type { RequestInput } from "../../request/assembly";
import { computeBindings, type ApplyBindings, type BindingReport } from "../../request/bindings";
import type { VariableRow } from "../../request/resolution";
import { checkFlowRunnable } from "../flowValidation";
import type { RunVariable } from "../runState";
import { readExpectationSecrets } from "./expectationSecrets";

export interface ExecutorDependencies {
  prepare(
    request: SavedRequest,
    variables: readonly VariableRow[],
    auth: Auth,
    readSecret?: SecretReader,
  ): Promise<RequestInput>;
  readSecret?: SecretReader;
  send(id: string, input: RequestInput, context: RequestContext): Promise<ResponseOutput>;
  cancel(id: string): Promise<unknown>;
  bind: ApplyBindings;
  // The pause between repeated cancels of a send still under way; a timer unless given.
  wait?: (milliseconds: number) => Promise<void>;
  makeId?: () => string;
}

export interface ExecutionUpdate {
  variable: string;
  value: string;
  secret: boolean;
}

export interface ExecutionResult {
  input: RequestInput;
  // The full response; the runner keeps only a cut copy.
  response: ResponseOutput;
  updates: ExecutionUpdate[];
  warnings: string[];
  // The variables the step's expectations are filled from.
  variables?: VariableRow[];
}

export type StepExecutor = (
  step: FlowStep,
  runVariables: readonly RunVariable[],
  signal: AbortSignal,
  onInput: (input: RequestInput) => void,
) => Promise<ExecutionResult>;

// A cancel that reaches the native side before it has taken the send in (while the upload is still
// checked) is lost there, so it is repeated at this interval until the send settles.
export const cancelRepeatMs = 50;

const timerWait = (milliseconds: number) =>
  new Promise<void>((resolve) => setTimeout(resolve, milliseconds));

const isSecretBinding = (binding: { secret?: boolean }) => binding.secret !== false;

interface Binding {
  pointer: string;
  variable: string;
  enabled: boolean;
  secret?: boolean;
}

// Bindings are stored loosely typed; the workspace check vouches for their fields.
const enabledBindings = (request: SavedRequest) =>
  ((request.responseBindings ?? []) as Binding[]).filter((binding) => binding.enabled === true);

function withFlowEnvironments(workspace: Workspace, flow: Flow): Workspace {
  const copy = structuredClone(workspace);
  const chosen = flow.environments ?? {};
  for (const collection of copy.collections) {
    if (!Object.hasOwn(chosen, collection.id)) continue;
    if (chosen[collection.id] === "") delete collection.activeEnvironmentId;
    else collection.activeEnvironmentId = chosen[collection.id];
  }
  return copy;
}

function lookUp(workspace: Workspace, step: FlowStep): [Collection, SavedRequest] {
  const collection = workspace.collections.find((c) => c.id === step.collectionId);
  const request = collection?.requests.find((r) => r.id === step.requestId);
  if (collection === undefined || request === undefined) {
    throw new Error(translate("Akıştaki bir istek kaldırılmış; adımı yeniden bağlayın."));
  }
  return [collection, request];
}

// The rows a persisted binding would write: the active environment's, else the collection's.
function targetRows(collection: Collection) {
  const id = collection.activeEnvironmentId;
  if (id === undefined) return collection.variables;
  return collection.environments?.find((environment) => environment.id === id)?.variables ?? [];
}

function sendContext(flow: Flow, collection: Collection, request: SavedRequest): RequestContext {
  const environmentId = collection.activeEnvironmentId;
  return {
    collectionId: collection.id,
    requestId: request.id,
    name: `${flow.name} › ${request.name}`,
    ...(environmentId === undefined ? {} : { environmentId }),
  };
}

function hiddenInput(
  input: RequestInput,
  variables: ReadonlyMap<string, VariableRow>,
  runVariables: readonly RunVariable[],
  request: SavedRequest,
): RequestInput {
  const values = [
    ...input.redactValues,
    ...[...variables.values()].filter((row) => row.transientSecret).map((row) => row.value),
    ...runVariables.filter((row) => row.transientSecret !== false).map((row) => row.value),
  ].filter((value) => value !== "");
  const pointers = enabledBindings(request)
    .filter(isSecretBinding)
    .map((binding) => binding.pointer);
  return { ...input, redactValues: [...new Set(values)], redactPointers: pointers };
}

function markedUpdates(report: BindingReport, collection: Collection, request: SavedRequest) {
  const bindings = enabledBindings(request);
  const rows = targetRows(collection);
  return report.updates.map(({ variable, value }) => ({
    variable,
    value,
    secret:
      bindings.some((binding) => binding.variable === variable && isSecretBinding(binding)) ||
      rows.some((row) => row.key === variable && Boolean(row.secretRef)),
  }));
}

// Calls `cancel` with the send's id now and again at every interval while the send is under way;
// a failure of a cancel is of no interest.
function cancelUntilSettled(
  id: string,
  isSending: () => boolean,
  dependencies: ExecutorDependencies,
): () => void {
  const wait = dependencies.wait ?? timerWait;
  const cancelOnce = () => {
    try {
      Promise.resolve(dependencies.cancel(id)).catch(() => {});
    } catch {
      // A cancel that fails at once is as good as one that fails later.
    }
  };
  return () => {
    cancelOnce();
    void (async () => {
      while (isSending()) {
        await wait(cancelRepeatMs);
        if (isSending()) cancelOnce();
      }
    })();
  };
}

// Throws the check's message when the flow cannot run against the workspace now.
export function createExecution(
  flow: Flow,
  workspace: Workspace,
  dependencies: ExecutorDependencies,
): StepExecutor {
  checkFlowRunnable(flow, workspace);
  const copy = withFlowEnvironments(workspace, flow);
  const makeId = dependencies.makeId ?? newId;

  return async (step, runVariables, signal, onInput) => {
    const checkCancelled = () => {
      if (signal.aborted) throw new Error(translate("Akış iptal edildi."));
    };
    checkCancelled();
    const [collection, request] = lookUp(copy, step);
    const list: VariableRow[] = [...effectiveVariables(copy, collection, request), ...runVariables];
    const variables = new Map<string, VariableRow>();
    for (const row of list) if (row.enabled) variables.set(row.key, { ...row });

    await readExpectationSecrets(
      step.assertions,
      variables,
      dependencies.readSecret,
      checkCancelled,
    );
    const prepared = await dependencies.prepare(
      request,
      list,
      effectiveAuth(collection, request),
      dependencies.readSecret,
    );
    checkCancelled();
    const input = hiddenInput(prepared, variables, runVariables, request);
    onInput(input);
    checkCancelled();

    const id = makeId();
    let sending = true;
    const onAbort = cancelUntilSettled(id, () => sending, dependencies);
    signal.addEventListener("abort", onAbort, { once: true });
    try {
      let response: ResponseOutput;
      try {
        response = await dependencies.send(id, input, sendContext(flow, collection, request));
      } finally {
        sending = false;
      }
      checkCancelled();
      const report =
        flow.variableScope === "run"
          ? computeBindings(response, request.responseBindings)
          : await dependencies.bind(
              response,
              request.responseBindings,
              collection.id,
              collection.activeEnvironmentId,
              signal,
            );
      checkCancelled();
      return {
        input,
        response,
        updates: markedUpdates(report, collection, request),
        warnings: report.warnings,
        variables: [...variables.values()].filter((row) => !row.secretRef),
      };
    } finally {
      signal.removeEventListener("abort", onAbort);
    }
  };
}
