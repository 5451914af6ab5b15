// What the board and the step editor show of a step's saved request.
import type { FlowStep } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import type { Collection, SavedRequest } from "../../core/workspace";

export function requestOf(
  collections: readonly Collection[],
  step: Pick<FlowStep, "collectionId" | "requestId">,
): SavedRequest | undefined {
  return collections
    .find((collection) => collection.id === step.collectionId)
    ?.requests.find((request) => request.id === step.requestId);
}

export function stepTitle(step: FlowStep, request: SavedRequest | undefined): string {
  return step.name || request?.name || translate("İstek seçin");
}

export const stepPosition = (index: number) => String(index + 1).padStart(2, "0");

// The line under a node's title: its enabled tests and its delay.
export function stepDetail(step: FlowStep, request: SavedRequest | undefined): string {
  if (!request) return translate("Kaynak istek bulunamadı");
  const tests = step.assertions.filter((assertion) => assertion.enabled).length;
  const delay = step.delayMs > 0 ? translate(" · {0} ms bekleme", [step.delayMs]) : "";
  return translate("{0} test", [tests]) + delay;
}

export interface RequestChoice {
  value: string;
  label: string;
}

export interface RequestGroup {
  label: string;
  choices: RequestChoice[];
}

// The value of a choice carries both ids; ids never hold a line feed.
export const choiceValue = (collectionId: string, requestId: string) =>
  collectionId === "" && requestId === "" ? "" : `${collectionId}\n${requestId}`;

export function choiceIds(value: string): { collectionId: string; requestId: string } {
  const cut = value.indexOf("\n");
  if (cut < 0) return { collectionId: "", requestId: "" };
  return { collectionId: value.slice(0, cut), requestId: value.slice(cut + 1) };
}

export function requestGroups(collections: readonly Collection[]): RequestGroup[] {
  return collections.map((collection) => ({
    label: collection.name,
    choices: collection.requests.map((request) => ({
      value: choiceValue(collection.id, request.id),
      label: `${request.method} · ${request.folder ? `${request.folder} / ` : ""}${request.name}`,
    })),
  }));
}
