// Response bindings: fields of a request's JSON response copied into variables after a send.
// `computeBindings` reads the values; the apply function that `createApplyBindings` makes from the
// application's services writes them into the collection's active environment (or the collection)
// and, for secret bindings, into the credential store. Both report problems as warning texts and
// never throw.
import type { ResponseOutput } from "../core/commands";
import { translate } from "../core/i18n";
import { translateMessage } from "../core/messageText";
import { variableReferencePrefix, type SecretWriter } from "../core/secrets";
import { isWellFormedText } from "../core/wellFormed";
import { newId, type Collection, type KeyValueRow, type Workspace } from "../core/workspace";
import { failureMessage } from "../core/workspaceStore";
import { bindingSource, readPointer } from "./bindingSource";

export interface ResponseBinding {
  id: string;
  // A JSON Pointer into the response body; "" is the whole body.
  pointer: string;
  variable: string;
  enabled: boolean;
  // Absent counts as true: the value goes to the credential store.
  secret?: boolean;
}

export interface BindingUpdate {
  variable: string;
  value: string;
}

export interface BindingReport {
  updates: BindingUpdate[];
  warnings: string[];
}

export const bindingNamePattern = /^[A-Za-z_][A-Za-z0-9_.-]*$/;

export const nameMessage =
  "Değişken adı harfle veya _ ile başlamalı; harf, rakam, _, - ve . içerebilir.";

const emptyReport = (): BindingReport => ({ updates: [], warnings: [] });

export function bindingWarning(variable: string, message: string): string {
  return translate("{0}: {1}", [variable || translate("İsimsiz değişken"), message]);
}

const isSecret = (binding: ResponseBinding) => binding.secret !== false;

// Bindings are stored loosely typed on the request; the workspace check has made sure of their
// fields by the time a send can run.
const enabledBindings = (bindings: readonly unknown[] | undefined) =>
  ((bindings ?? []) as readonly ResponseBinding[]).filter((binding) => binding.enabled === true);

export function computeBindings(
  response: ResponseOutput,
  bindings: readonly unknown[] | undefined,
): BindingReport {
  const enabled = enabledBindings(bindings);
  const report = emptyReport();
  if (enabled.length === 0) return report;
  const source = bindingSource(response);
  if (!source.ok) {
    report.warnings.push(translate(source.message) + translate(" Mevcut değişkenler korunuyor."));
    return report;
  }
  const claimed = new Set<string>();
  for (const { variable, pointer } of enabled) {
    const failure = (message: string) =>
      report.warnings.push(bindingWarning(variable, translate(message)));
    if (!bindingNamePattern.test(variable)) {
      failure(nameMessage);
    } else if (claimed.has(variable)) {
      failure("Aynı değişkene birden fazla etkin atama tanımlanmış.");
    } else {
      claimed.add(variable);
      const read = readPointer(source.value, pointer);
      if (read.ok) report.updates.push({ variable, value: read.value });
      else failure(read.message);
    }
  }
  return report;
}

// The row a binding writes: the last enabled row with the key, which is the one resolution uses,
// else the first row with the key; -1 when there is none.
export function bindingRowIndex(rows: readonly KeyValueRow[], key: string): number {
  let first = -1;
  for (let index = rows.length - 1; index >= 0; index -= 1) {
    if (rows[index].key !== key) continue;
    if (rows[index].enabled === true) return index;
    first = index;
  }
  return first;
}

// What is written into a row: the value in plain, or an empty value and the item's reference.
interface RowWrite {
  key: string;
  value: string;
  secretRef?: string;
}

function targetRows(
  workspace: Workspace,
  collectionId: string,
  environmentId: string | null | undefined,
): KeyValueRow[] | undefined {
  const collection = workspace.collections.find((candidate) => candidate.id === collectionId);
  if (!collection) return undefined;
  if (environmentId == null) return collection.variables;
  return collection.environments?.find((environment) => environment.id === environmentId)
    ?.variables;
}

function writtenRow(rows: readonly KeyValueRow[], write: RowWrite, makeId: () => string) {
  const index = bindingRowIndex(rows, write.key);
  const base = index < 0 ? undefined : rows[index];
  const row: KeyValueRow = {
    ...base,
    id: base?.id || makeId(),
    key: write.key,
    value: write.value,
    enabled: true,
  };
  if (write.secretRef === undefined) delete row.secretRef;
  else row.secretRef = write.secretRef;
  if (index < 0) return [...rows, row];
  const next = [...rows];
  next[index] = row;
  return next;
}

// The workspace with the writes merged into the target list as it is now; the workspace itself
// when the collection or environment is gone, so nothing removed comes back.
function mergeWrites(
  workspace: Workspace,
  collectionId: string,
  environmentId: string | null | undefined,
  writes: readonly RowWrite[],
  makeId: () => string,
): Workspace {
  if (targetRows(workspace, collectionId, environmentId) === undefined) return workspace;
  const merge = (rows: KeyValueRow[]) =>
    writes.reduce((list, write) => writtenRow(list, write, makeId), rows);
  const collections = workspace.collections.map((collection): Collection => {
    if (collection.id !== collectionId) return collection;
    if (environmentId == null) return { ...collection, variables: merge(collection.variables) };
    return {
      ...collection,
      environments: collection.environments!.map((environment) =>
        environment.id === environmentId
          ? { ...environment, variables: merge(environment.variables) }
          : environment,
      ),
    };
  });
  return { ...workspace, collections };
}

export interface BindingServices {
  readWorkspace(): Workspace;
  // Takes a functional update, run on the latest workspace.
  changeWorkspace(update: (current: Workspace) => Workspace): void;
  setSecret: SecretWriter;
  makeId?: () => string;
}

export type ApplyBindings = (
  response: ResponseOutput,
  bindings: readonly unknown[] | undefined,
  collectionId: string,
  environmentId?: string | null,
  signal?: AbortSignal,
) => Promise<BindingReport>;

const targetRemoved = (): BindingReport => ({
  updates: [],
  warnings: [translate("Atama hedefi kaldırılmış; değişkenler güncellenmedi.")],
});

// The write of one update, or the warning that skips it. A secret binding, or a row whose value is
// in the credential store already, stores the value there under the row's reference or a new one.
async function rowWrite(
  { variable, value }: BindingUpdate,
  binding: ResponseBinding,
  existing: KeyValueRow | undefined,
  services: BindingServices,
  makeId: () => string,
): Promise<RowWrite | string> {
  const reference = existing?.secretRef;
  if (isSecret(binding) || reference) {
    const secretRef = reference || variableReferencePrefix + makeId();
    try {
      await services.setSecret(secretRef, value);
    } catch (error) {
      return bindingWarning(variable, translateMessage(failureMessage(error)));
    }
    return { key: variable, value: "", secretRef };
  }
  // Such a text could never be saved: the document would be repaired on its way out.
  if (!isWellFormedText(value)) {
    const message = "Değişken atama yalnızca geçerli JSON yanıtlarında kullanılabilir.";
    return bindingWarning(variable, translate(message));
  }
  return { key: variable, value };
}

// Values go to the credential store one after another; the rows are then merged, in one change,
// into the target list of the workspace as it is at that moment.
export function createApplyBindings(services: BindingServices): ApplyBindings {
  const makeId = services.makeId ?? newId;
  return async (response, bindings, collectionId, environmentId, signal) => {
    const computed = computeBindings(response, bindings);
    if (computed.updates.length === 0 && computed.warnings.length === 0) return computed;
    const rows = targetRows(services.readWorkspace(), collectionId, environmentId);
    if (rows === undefined) return targetRemoved();
    const enabled = enabledBindings(bindings);
    const report: BindingReport = { updates: [], warnings: [...computed.warnings] };
    const writes: RowWrite[] = [];
    for (const update of computed.updates) {
      if (signal?.aborted) break;
      const binding = enabled.find((candidate) => candidate.variable === update.variable)!;
      const existing = rows[bindingRowIndex(rows, update.variable)];
      const write = await rowWrite(update, binding, existing, services, makeId);
      if (typeof write === "string") {
        report.warnings.push(write);
      } else {
        writes.push(write);
        report.updates.push(update);
      }
    }
    if (signal?.aborted) return emptyReport();
    if (writes.length === 0) return report;
    if (targetRows(services.readWorkspace(), collectionId, environmentId) === undefined) {
      return targetRemoved();
    }
    services.changeWorkspace((current) =>
      mergeWrites(current, collectionId, environmentId, writes, makeId),
    );
    return report;
  };
}
