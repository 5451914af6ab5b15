// What the command palette can jump to, and the search over it.
import { foldText } from "../../core/textFold";
import { translate } from "../../core/i18n";
import type { Workspace } from "../../core/workspace";

export type PaletteKind = "request" | "flow" | "environment";

export interface PaletteItem {
  // "request:<id>", "flow:<id>" or "environment:<collection id>:<environment id>".
  id: string;
  kind: PaletteKind;
  label: string;
  detail: string;
  // The environment id is "" for a collection's default environment.
  targetId: string;
  // Set for requests and environments.
  collectionId?: string;
}

export const paletteResultLimit = 80;

// Requests of every collection, then the flows, then each collection's environments, the default
// one first. The texts are translated here, so the list must be rebuilt when the language changes.
export function buildPaletteItems(
  workspace: Pick<Workspace, "collections" | "flows">,
): PaletteItem[] {
  const items: PaletteItem[] = [];
  for (const collection of workspace.collections) {
    for (const request of collection.requests) {
      const folder = request.folder === "" ? "" : ` / ${request.folder}`;
      items.push({
        id: `request:${request.id}`,
        kind: "request",
        label: request.name,
        detail: `${request.method} · ${collection.name}${folder}`,
        targetId: request.id,
        collectionId: collection.id,
      });
    }
  }
  for (const flow of workspace.flows ?? []) {
    items.push({
      id: `flow:${flow.id}`,
      kind: "flow",
      label: flow.name,
      detail: translate("Akış"),
      targetId: flow.id,
    });
  }
  for (const collection of workspace.collections) {
    const environments = [
      { id: "", name: translate("Varsayılan ortam") },
      ...(collection.environments ?? []),
    ];
    for (const environment of environments) {
      items.push({
        id: `environment:${collection.id}:${environment.id}`,
        kind: "environment",
        label: environment.name,
        detail: translate("Ortam · {0}", [collection.name]),
        targetId: environment.id,
        collectionId: collection.id,
      });
    }
  }
  return items;
}

// Every word of the query must occur in the label or the detail; the first matches in list order
// are kept. Both sides are folded, so case and accents do not matter.
export function filterPaletteItems(items: readonly PaletteItem[], query: string): PaletteItem[] {
  const trimmed = foldText(query).trim();
  if (trimmed === "") return items.slice(0, paletteResultLimit);
  const words = trimmed.split(/\s+/u);
  const results: PaletteItem[] = [];
  for (const item of items) {
    const text = foldText(`${item.label} ${item.detail}`);
    if (words.every((word) => text.includes(word))) {
      results.push(item);
      if (results.length === paletteResultLimit) break;
    }
  }
  return results;
}
