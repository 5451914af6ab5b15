// The request editor's one sender. One send runs at a time in the whole window; the runner keeps
// the last responses of ten requests, the error and binding report of each request's last send,
// and which send is running. Preparation, the native send and cancel and the send id come in as
// effects; the response bindings as the function the application root makes.
import type { RequestContext, ResponseOutput } from "../core/commands";
import { translate } from "../core/i18n";
import {
  effectiveAuth,
  effectiveVariables,
  type Auth,
  type Collection,
  type KeyValueRow,
  type SavedRequest,
  type Workspace,
} from "../core/workspace";
import { failureMessage } from "../core/workspaceStore";
import type { RequestInput } from "./assembly";
import type { ApplyBindings, BindingReport } from "./bindings";

export interface RunnerEffects {
  prepare(request: SavedRequest, variables: KeyValueRow[], auth: Auth): Promise<RequestInput>;
  send(id: string, input: RequestInput, context: RequestContext): Promise<ResponseOutput>;
  cancel(id: string): Promise<unknown>;
  newId(): string;
}

export interface RunningSend {
  id: string;
  requestId: string;
}

export interface RunnerState {
  // Request id to its last response, the most recently received last.
  readonly responses: ReadonlyMap<string, ResponseOutput>;
  // Request id to the message of its last failed send; none while a send of it runs.
  readonly errors: ReadonlyMap<string, string>;
  readonly bindingReports: ReadonlyMap<string, BindingReport>;
  readonly busy: RunningSend | null;
}

export const keptResponses = 10;

const cancelledMessage = "İstek iptal edildi.";

function withEntry<V>(map: ReadonlyMap<string, V>, key: string, value: V): Map<string, V> {
  return new Map(map).set(key, value);
}

function withoutEntry<V>(map: ReadonlyMap<string, V>, key: string): ReadonlyMap<string, V> {
  if (!map.has(key)) return map;
  const next = new Map(map);
  next.delete(key);
  return next;
}

// The response becomes the newest of at most ten kept ones.
function keepResponse(
  responses: ReadonlyMap<string, ResponseOutput>,
  requestId: string,
  response: ResponseOutput,
): Map<string, ResponseOutput> {
  const next = new Map(responses);
  next.delete(requestId);
  for (const oldest of next.keys()) {
    if (next.size < keptResponses) break;
    next.delete(oldest);
  }
  return next.set(requestId, response);
}

// Pointers of the enabled bindings that keep their value secret: history never stores them.
function secretPointers(bindings: readonly unknown[] | undefined): string[] {
  return (bindings ?? []).flatMap((binding) => {
    const { enabled, secret, pointer } = (binding ?? {}) as Record<string, unknown>;
    return enabled === true && secret !== false && typeof pointer === "string" ? [pointer] : [];
  });
}

function sendContext(collection: Collection, request: SavedRequest): RequestContext {
  const environmentId = collection.activeEnvironmentId;
  return {
    collectionId: collection.id,
    requestId: request.id,
    name: request.name,
    ...(environmentId === undefined ? {} : { environmentId }),
  };
}

export class RequestRunner {
  private state: RunnerState = {
    responses: new Map(),
    errors: new Map(),
    bindingReports: new Map(),
    busy: null,
  };
  private readonly listeners = new Set<() => void>();
  private sendId: string | null = null;
  private abort: AbortController | null = null;

  constructor(
    private readonly applyBindings: ApplyBindings,
    private readonly effects: RunnerEffects,
  ) {}

  getState = (): RunnerState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  // Sends `request` unless a send is running; never throws: failures become the request's error.
  run = async (workspace: Workspace, collection: Collection, request: SavedRequest) => {
    // Claimed before the first wait, so a second press in the same moment finds it taken.
    if (this.state.busy !== null) return;
    const id = this.effects.newId();
    const abort = new AbortController();
    this.sendId = id;
    this.abort = abort;
    this.change((state) => ({
      busy: { id, requestId: request.id },
      errors: withoutEntry(state.errors, request.id),
      bindingReports: withEntry(state.bindingReports, request.id, { updates: [], warnings: [] }),
    }));
    try {
      await this.exchange(id, abort.signal, workspace, collection, request);
    } catch (error) {
      const message = abort.signal.aborted ? translate(cancelledMessage) : failureMessage(error);
      this.change((state) => ({ errors: withEntry(state.errors, request.id, message) }));
    } finally {
      this.sendId = null;
      this.abort = null;
      this.change(() => ({ busy: null }));
    }
  };

  // The report of bindings applied outside a send (a binding added to the kept response).
  setBindingReport = (requestId: string, report: BindingReport): void => {
    this.change((state) => ({
      bindingReports: withEntry(state.bindingReports, requestId, report),
    }));
  };

  // Stops the running send: before it leaves, nothing is sent; once sent, the native side is asked
  // to cancel and its answer is dropped. A failure of that request reaches the caller.
  cancel = async (): Promise<void> => {
    this.abort?.abort();
    if (this.sendId !== null) await this.effects.cancel(this.sendId);
  };

  // For the window going away: the same stop, with nobody left to hear of a failure.
  dispose = (): void => {
    this.abort?.abort();
    if (this.sendId !== null) this.effects.cancel(this.sendId).catch(() => {});
  };

  private async exchange(
    id: string,
    signal: AbortSignal,
    workspace: Workspace,
    collection: Collection,
    request: SavedRequest,
  ): Promise<void> {
    const prepared = await this.effects.prepare(
      request,
      effectiveVariables(workspace, collection, request),
      effectiveAuth(collection, request),
    );
    const input = { ...prepared, redactPointers: secretPointers(request.responseBindings) };
    signal.throwIfAborted();
    const response = await this.effects.send(id, input, sendContext(collection, request));
    signal.throwIfAborted();
    this.change((state) => ({ responses: keepResponse(state.responses, request.id, response) }));
    const report = await this.applyBindings(
      response,
      request.responseBindings,
      collection.id,
      collection.activeEnvironmentId,
      signal,
    );
    if (signal.aborted) return;
    this.change((state) => ({
      bindingReports: withEntry(state.bindingReports, request.id, report),
    }));
  }

  private change(update: (state: RunnerState) => Partial<RunnerState>): void {
    this.state = { ...this.state, ...update(this.state) };
    for (const listener of this.listeners) listener();
  }
}
