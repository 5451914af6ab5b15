// Requests, variables, dynamic values and a credential store for resolution tests.
import type { DynamicValue } from "../../src/core/dynamicValueRecord";
import { newRequest, type SavedRequest } from "../../src/core/workspace";
import type { VariableRow } from "../../src/request/resolution";

export const requestWith = (changes: Partial<SavedRequest> = {}): SavedRequest => ({
  ...newRequest("r"),
  ...changes,
});

export const variable = (
  key: string,
  value: string,
  extra: Partial<VariableRow> = {},
): VariableRow => ({
  key,
  value,
  enabled: true,
  ...extra,
});

export const row = (key: string, value: string, enabled = true) => ({
  id: key,
  key,
  value,
  enabled,
});

export const dynamic = (name: string, changes: Partial<DynamicValue> = {}): DynamicValue => ({
  id: name,
  name,
  enabled: true,
  method: "template",
  algorithm: "sha256",
  encoding: "hex",
  template: "",
  key: "",
  ...changes,
});

// A credential store in memory that logs every read, and notes a read that began before the one
// before it had answered.
export function secretStore(items: Record<string, string> = {}) {
  const reads: string[] = [];
  let running = 0;
  const read = async (reference: string) => {
    reads.push(running > 0 ? `${reference} (overlapping)` : reference);
    running += 1;
    await new Promise((resolve) => setTimeout(resolve, 0));
    running -= 1;
    if (!Object.hasOwn(items, reference)) throw new Error("the store is locked");
    return items[reference];
  };
  return { reads, read };
}
