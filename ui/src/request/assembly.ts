// Turns the request the user edits into the record the native side sends: URL, query, headers,
// authentication, body, multipart parts, file and time-out, with every reference substituted.
// Everything the native side would refuse anyway is checked here first, so the user sees the
// reason before anything leaves the window.
import { getSecret } from "../core/commands";
import { translate } from "../core/i18n";
import { resolveAuthSecrets, type SecretReader } from "../core/secrets";
import type { Auth, KeyValueRow, SavedRequest, UploadRow } from "../core/workspace";
import { effectiveBody } from "./jsonSelection";
import { preResolveRequest, type VariableRow } from "./resolution";
import { substitute } from "./substitution";

export type Header = [name: string, value: string];

export type UploadField = UploadRow;

export type RequestInput = {
  method: string;
  url: string;
  headers: Header[];
  body: string | null;
  timeout: number;
  multipart: UploadField[];
  filePath?: string;
  followRedirects: boolean;
  cookieMode: string;
  redactValues: string[];
  redactPointers?: string[];
};

// A value the resolution gave for one reference name.
export type ResolvedValue = Pick<KeyValueRow, "key" | "value" | "enabled">;

// What history and exports write in place of a hidden value; a request still holding it was
// filled from such a copy and would send the marker instead of the secret.
export const redactionMarker = "⟪gizlendi⟫";

const maxTimeout = 300;

function fail(text: string): never {
  throw new Error(translate(text));
}

interface Assembly {
  url: URL;
  headers: Header[];
  redactValues: string[];
  fill: (text: string) => string;
}

const sameName = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();

const hasHeader = (headers: readonly Header[], name: string) =>
  headers.some(([existing]) => sameName(existing, name));

function setHeader(headers: Header[], name: string, value: string): Header[] {
  return [...headers.filter(([existing]) => !sameName(existing, name)), [name, value]];
}

const sentRows = <T extends KeyValueRow>(rows: readonly T[] | undefined): T[] =>
  (rows ?? []).filter((row) => row.enabled && row.key !== "");

function parseUrl(text: string): URL {
  let url: URL;
  try {
    url = new URL(text);
  } catch (error) {
    throw new Error(error instanceof Error ? error.message : String(error));
  }
  if (url.protocol !== "http:" && url.protocol !== "https:") {
    fail("Yalnızca HTTP ve HTTPS adresleri desteklenir.");
  }
  return url;
}

function utf8Base64(text: string): string {
  let binary = "";
  for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
  return btoa(binary);
}

// The effective authentication setting, written into the headers or the query.
function applyAuth(assembly: Assembly, auth: Auth): void {
  const { fill } = assembly;
  if (auth.type === "basic") {
    const username = fill(auth.username ?? "");
    const password = fill(auth.password ?? "");
    const value = `Basic ${utf8Base64(`${username}:${password}`)}`;
    assembly.headers = setHeader(assembly.headers, "Authorization", value);
    assembly.redactValues.push(password, value);
  } else if (auth.type === "bearer") {
    const token = fill(auth.token ?? "");
    if (token === "") fail("Bearer token eksik.");
    assembly.headers = setHeader(assembly.headers, "Authorization", `Bearer ${token}`);
    assembly.redactValues.push(token);
  } else if (auth.type === "apikey") {
    const name = fill(auth.key ?? "");
    const value = fill(auth.value ?? "");
    if (name === "" || value === "") fail("API key adı ve değeri gerekli.");
    if (auth.location === "query") assembly.url.searchParams.set(name, value);
    else assembly.headers = setHeader(assembly.headers, name, value);
    assembly.redactValues.push(value);
  }
}

const bodylessTypes: ReadonlySet<string> = new Set(["none", "multipart", "binary"]);

function assembleBody(request: SavedRequest, fill: (text: string) => string): string | null {
  if (bodylessTypes.has(request.bodyType)) return null;
  const body = fill(effectiveBody(request));
  if (request.bodyType === "json" && body !== "") {
    try {
      JSON.parse(body);
    } catch {
      fail("İstek gövdesi geçerli JSON değil.");
    }
  }
  return body;
}

const defaultContentTypes: ReadonlyMap<string, string> = new Map([
  ["json", "application/json"],
  ["form", "application/x-www-form-urlencoded"],
]);

function assembleParts(request: SavedRequest, fill: (text: string) => string): UploadField[] {
  if (request.bodyType !== "multipart") return [];
  return sentRows(request.multipart).map((part) => ({
    ...part,
    key: fill(part.key),
    value: fill(part.value),
  }));
}

function checkFiles(request: SavedRequest, headers: readonly Header[], parts: UploadField[]) {
  if (request.bodyType === "multipart" && hasHeader(headers, "Content-Type")) {
    fail("Multipart için Content-Type header’ını kaldırın; boundary otomatik oluşturulur.");
  }
  if (parts.some((part) => part.type === "file" && !part.path)) {
    fail("Multipart dosyasını bu cihazdan seçin.");
  }
  if (request.bodyType === "binary" && !request.filePath) fail("Gönderilecek dosyayı seçin.");
}

function checkTimeout(timeout: unknown): void {
  const valid =
    typeof timeout === "number" &&
    Number.isFinite(timeout) &&
    timeout >= 1 &&
    timeout <= maxTimeout;
  if (!valid) fail("Zaman aşımı 1–300 saniye olmalı.");
}

function holdsMarker(text: string): boolean {
  let decoded = text;
  try {
    decoded = decodeURIComponent(text);
  } catch {
    // Not valid percent-encoding: the text is tested as it is.
  }
  return decoded.includes(redactionMarker);
}

function checkMarker(url: string, body: string | null, headers: Header[], parts: UploadField[]) {
  const texts = [url, body ?? "", ...headers.flat(), ...parts.map((part) => part.value)];
  if (texts.some(holdsMarker))
    fail("Geçmişten veya dışa aktarımdan gelen gizlenmiş değerleri doldurun.");
}

// The record to send for `request`, with `values` substituted for its references and `auth` (the
// effective setting with its credential-store fields merged) applied. The first failing check
// raises its message.
export function buildRequestInput(
  request: SavedRequest,
  values: readonly ResolvedValue[],
  auth?: Auth,
): RequestInput {
  const resolved = new Map<string, string>();
  for (const row of values) if (row.enabled) resolved.set(row.key, row.value);
  const fill = (text: string) => substitute(text, resolved);

  const assembly: Assembly = {
    url: parseUrl(fill(request.url)),
    headers: [],
    redactValues: [],
    fill,
  };
  for (const row of sentRows(request.query)) {
    assembly.url.searchParams.append(fill(row.key), fill(row.value));
  }
  assembly.headers = sentRows(request.headers).map((row): Header => [
    fill(row.key),
    fill(row.value),
  ]);
  applyAuth(assembly, auth ?? request.auth ?? { type: "none" });
  const body = assembleBody(request, fill);
  const contentType = defaultContentTypes.get(request.bodyType);
  if (contentType !== undefined && !hasHeader(assembly.headers, "Content-Type")) {
    assembly.headers.push(["Content-Type", contentType]);
  }
  const multipart = assembleParts(request, fill);
  checkFiles(request, assembly.headers, multipart);
  checkTimeout(request.timeout);
  const url = assembly.url.href;
  checkMarker(url, body, assembly.headers, multipart);

  return {
    method: request.method,
    url,
    headers: assembly.headers,
    body,
    timeout: request.timeout,
    multipart,
    ...(request.bodyType === "binary" ? { filePath: request.filePath } : {}),
    followRedirects: request.followRedirects === true,
    cookieMode: request.cookieMode ?? "off",
    redactValues: assembly.redactValues.filter((value) => value !== ""),
  };
}

// The whole preparation of a send: the authentication's credential-store fields, the resolution of
// every reference, the assembly, and the values history must hide (the assembly's own first, then
// the resolver's, each once). `readSecret` is the credential store; tests give their own.
export async function prepareSend(
  request: SavedRequest,
  variables: readonly VariableRow[],
  auth: Auth,
  readSecret: SecretReader = getSecret,
): Promise<RequestInput> {
  const merged = await resolveAuthSecrets(auth, readSecret);
  const { values, redactions } = await preResolveRequest(request, variables, merged, readSecret);
  const input = buildRequestInput(request, values, merged);
  return { ...input, redactValues: [...new Set([...input.redactValues, ...redactions])] };
}
