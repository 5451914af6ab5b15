// What the result tab shows of one step: the outgoing request, the incoming response, the error
// and the warnings, with secrets hidden unless the user chose to reveal them.
import { translate } from "../../core/i18n";
import type { UploadField } from "../../request/assembly";
import type { InputSnapshot, ResponseSnapshot, StepResult } from "../runState";
import { maskBody } from "./bodyMasking";
import {
  inspectionMask,
  isSensitiveName,
  maskHeaders,
  maskPlain,
  maskUrl,
  secretReplacements,
  urlReplacements,
  type HeaderPair,
} from "./secretMasking";

export interface Inspection {
  request: string;
  response: string;
  error: string;
  warnings: string[];
}

export const filePlaceholder = "[dosya]";

// The masking functions for one step; with reveal every one returns its input unchanged.
interface Masks {
  plain(text: string): string;
  url(text: string): string;
  headers(headers: readonly HeaderPair[]): HeaderPair[];
  // `cut`: the body reached the view already shortened, so it may end inside a secret.
  body(body: string, pointers?: readonly string[], cut?: boolean): string;
  part(part: UploadField): UploadField;
  path(path: string): string;
}

const revealed: Masks = {
  plain: (text) => text,
  url: (text) => text,
  headers: (headers) => [...headers],
  body: (body) => body,
  part: (part) => ({ ...part }),
  path: (path) => path,
};

function hiding(result: StepResult): Masks {
  const secrets = [...(result.values ?? []), ...(result.input?.redactValues ?? [])];
  const list = secretReplacements(secrets);
  const urlList = urlReplacements(secrets);
  return {
    plain: (text) => maskPlain(text, list),
    url: (text) => maskUrl(text, urlList),
    headers: (headers) => maskHeaders(headers, list),
    body: (body, pointers, cut) => maskBody(body, list, pointers, cut),
    part: (part) => ({
      ...part,
      value: isSensitiveName(part.key) ? inspectionMask : maskPlain(part.value, list),
      ...(part.path === undefined ? {} : { path: filePlaceholder }),
    }),
    path: () => filePlaceholder,
  };
}

const text = (value: unknown) => (typeof value === "string" ? value : "");

const present = (value: unknown, shown: (value: string) => string) =>
  typeof value === "string" ? shown(value) : undefined;

const headerList = (value: unknown): HeaderPair[] =>
  Array.isArray(value)
    ? value
        .filter((pair): pair is HeaderPair => Array.isArray(pair))
        .map(([n, v]) => [text(n), text(v)])
    : [];

function requestText(input: InputSnapshot, masks: Masks): string {
  const shown = {
    method: input.method,
    url: masks.url(input.url),
    headers: masks.headers(input.headers),
    bodyTruncated: input.bodyTruncated,
    multipart: input.multipart?.map(masks.part),
    filePath: input.filePath === undefined ? undefined : masks.path(input.filePath),
  };
  const head = JSON.stringify(shown, null, 2);
  if (input.body === null || input.body === undefined) return head + translate("\n\n// Gövde yok");
  return (
    head + translate("\n\n// Gövde\n") + masks.body(input.body, [], input.bodyTruncated === true)
  );
}

function responseText(response: ResponseSnapshot, pointers: readonly string[], masks: Masks) {
  const shown = {
    status: response.status,
    statusText: present(response.statusText, masks.plain),
    elapsedMs: response.elapsedMs,
    size: response.size,
    url: present(response.url, masks.url),
    headers: masks.headers(headerList(response.headers)),
    truncated: response.truncated,
  };
  const body = masks.body(text(response.body), pointers, response.truncated === true);
  return JSON.stringify(shown, null, 2) + translate("\n\n// Gövde\n") + body;
}

export function InspectionRedaction(result: StepResult, reveal: boolean): Inspection {
  const masks = reveal ? revealed : hiding(result);
  const { input, response } = result;
  return {
    request: input ? requestText(input, masks) : translate("İstek henüz gönderilmedi."),
    response: response
      ? responseText(response, input?.redactPointers ?? [], masks)
      : translate("Henüz yanıt yok."),
    error: masks.plain(result.error ?? ""),
    warnings: result.warnings.map(masks.plain),
  };
}
