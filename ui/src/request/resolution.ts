// Resolving the {{name}} references of a request for one send: each distinct name gets one value
// (a variable, a field of the request itself, or a freshly generated dynamic value), kept in a
// memo so every occurrence shares it, and every value that must stay out of the history joins the
// redaction set. Credential-store reads come in as the reader; nothing here talks to the shell.
import type { VariableSuggestion } from "../components/completion/completions";
import type { DynamicValue } from "../core/dynamicValueRecord";
import { translate } from "../core/i18n";
import type { SecretReader } from "../core/secrets";
import type { Auth, KeyValueRow, SavedRequest } from "../core/workspace";
import { bodyFields, readBodyField } from "./bodyFields";
import { produceDynamicValue } from "./dynamicGeneration";
import { maxDynamicValues } from "./dynamicValue";
import { randomBytes, type RandomSource } from "./generators";
import { effectiveBody } from "./jsonSelection";
import { parseJsonTree, type JsonNode } from "./jsonTree";
import { references } from "./references";

export { validateDynamicValue } from "./dynamicValue";

// An effective variable; `transientSecret` marks a value that came from a secret elsewhere (a
// run's secret binding) and must be hidden like a stored secret.
export interface VariableRow extends Pick<KeyValueRow, "key" | "value" | "enabled" | "secretRef"> {
  transientSecret?: boolean;
}

export interface ResolverOptions {
  // The instant of the send in milliseconds; every timestamp and time-based UUID shares it.
  now?: number;
  random?: RandomSource;
}

export interface Resolver {
  // The value of one reference name; `chain` holds the names whose resolution led here.
  resolve(name: string, chain?: readonly string[]): Promise<string>;
  // The text with every reference replaced by its value.
  interpolate(text: string, chain?: readonly string[]): Promise<string>;
  // Distinct values to hide, in the order they were met.
  readonly redactions: ReadonlySet<string>;
  // Reference name to value, in the order the values were stored.
  readonly memo: ReadonlyMap<string, string>;
}

// Names that look like they hold a secret: their values are hidden even when stored in the clear.
export const resolverSecretPattern = /secret|password|token|api[-_]?key/i;

const maxChain = 32;
// The memo may grow past this count by one: 5,001 distinct references in all.
const maxMemo = 5000;
const maxResolvedLength = 20_000_000;

function fail(message: string, name?: string): never {
  throw new Error(translate(message, name === undefined ? undefined : [name]));
}

const isSecretLooking = (name: string) => resolverSecretPattern.test(name);
const hasSecretRef = (row: VariableRow) =>
  typeof row.secretRef === "string" && row.secretRef !== "";

const prefixes = {
  dynamic: "dynamic.",
  body: "body:",
  query: "query:",
  header: "header:",
};

class RequestResolver implements Resolver {
  readonly memo = new Map<string, string>();
  readonly redactions = new Set<string>();
  private readonly variables = new Map<string, VariableRow>();
  private readonly dynamicValues: readonly DynamicValue[];
  private bodyTree: JsonNode | undefined;

  constructor(
    private readonly request: SavedRequest,
    variables: readonly VariableRow[],
    private readonly readSecret: SecretReader,
    private readonly now: number,
    private readonly random: RandomSource,
  ) {
    const list: unknown = request.dynamicValues ?? [];
    if (!Array.isArray(list) || list.length > maxDynamicValues) {
      fail("Bir istekte en fazla 50 dinamik değer tanımlanabilir.");
    }
    this.dynamicValues = list;
    for (const row of variables) if (row.enabled === true) this.variables.set(row.key, row);
  }

  resolve = async (name: string, chain: readonly string[] = []): Promise<string> => {
    if (chain.includes(name) || chain.length >= maxChain) {
      fail("Dinamik değer veya değişkenlerde döngüsel referans var.");
    }
    const known = this.memo.get(name);
    if (known !== undefined) return known;
    if (this.memo.size > maxMemo) fail("Çok fazla dinamik referans var.");
    const value = await this.byKind(name, [...chain, name]);
    this.memo.set(name, value);
    return value;
  };

  interpolate = async (text: string, chain: readonly string[] = []): Promise<string> => {
    let result = "";
    let copied = 0;
    for (const reference of references(text)) {
      result = appended(result, text.slice(copied, reference.start));
      result = appended(result, await this.resolve(reference.name, chain));
      copied = reference.end;
    }
    return appended(result, text.slice(copied));
  };

  private redact(value: string): void {
    this.redactions.add(value);
  }

  private byKind(name: string, chain: readonly string[]): Promise<string> {
    if (name.startsWith(prefixes.dynamic)) {
      return this.dynamicValue(name.slice(prefixes.dynamic.length), chain);
    }
    if (name.startsWith(prefixes.body)) return this.bodyField(name, chain);
    if (name.startsWith(prefixes.query)) {
      const field = name.slice(prefixes.query.length);
      return this.requestField(field, this.request.query, (key) => key === field, chain);
    }
    if (name.startsWith(prefixes.header)) {
      const field = name.slice(prefixes.header.length);
      const lower = field.toLowerCase();
      return this.requestField(
        field,
        this.request.headers,
        (key) => key.toLowerCase() === lower,
        chain,
      );
    }
    return this.variable(name, chain);
  }

  private async dynamicValue(name: string, chain: readonly string[]): Promise<string> {
    const matches = this.dynamicValues.filter((value) => value?.name === name);
    if (matches.length !== 1 || matches[0].enabled !== true) {
      fail("“{0}” dinamik değeri bulunamadı, kapalı veya adı yineleniyor.", name);
    }
    const value = await produceDynamicValue(matches[0], {
      interpolate: (text) => this.interpolate(text, chain),
      redact: (text) => this.redact(text),
      now: this.now,
      random: this.random,
    });
    this.redact(value);
    return value;
  }

  // The stored body is read, not the one sent: a field left out of the send can still be used.
  private async bodyField(name: string, chain: readonly string[]): Promise<string> {
    if (this.request.bodyType !== "json") {
      fail("Gövde alanından değer almak için JSON gövdesi gerekli.");
    }
    this.bodyTree ??= parseJsonTree(this.request.body);
    const pointer = name.slice(prefixes.body.length);
    const value = await this.interpolate(readBodyField(this.bodyTree, pointer), chain);
    if (isSecretLooking(name)) this.redact(value);
    return value;
  }

  // The request's own enabled rows; the authentication header and a default Content-Type are
  // added only when the request is assembled, so they cannot be referenced.
  private async requestField(
    field: string,
    rows: readonly KeyValueRow[],
    matches: (key: string) => boolean,
    chain: readonly string[],
  ): Promise<string> {
    const found = rows.filter((row) => row.enabled === true && matches(row.key));
    if (found.length !== 1) fail("İstek alanı bulunamadı veya aynı adlı birden fazla alan var.");
    const value = await this.interpolate(found[0].value, chain);
    if (isSecretLooking(field)) this.redact(value);
    return value;
  }

  private async variable(name: string, chain: readonly string[]): Promise<string> {
    const row = this.variables.get(name);
    if (row === undefined) fail("“{0}” değişkeni için bir değer girin.", name);
    const secret = hasSecretRef(row);
    const text = secret ? await this.storedSecret(name, row.secretRef!) : row.value;
    const value = await this.interpolate(text, chain);
    if (secret || row.transientSecret === true || isSecretLooking(name)) this.redact(value);
    return value;
  }

  // Whatever the credential store reports, the user sees which variable could not be read.
  private async storedSecret(name: string, reference: string): Promise<string> {
    try {
      return await this.readSecret(reference);
    } catch {
      fail("“{0}” güvenli değişkeni okunamadı.", name);
    }
  }
}

function appended(result: string, text: string): string {
  const joined = result + text;
  if (joined.length > maxResolvedLength) fail("Çözümlenen değer boyut sınırını aşıyor.");
  return joined;
}

// A resolver for one send (or one preview). Fails at once when the request's dynamic values are
// not a list of at most 50, whether or not any of them is referenced.
export function createResolver(
  request: SavedRequest,
  variables: readonly VariableRow[],
  readSecret: SecretReader,
  options: ResolverOptions = {},
): Resolver {
  const now = options.now ?? Date.now();
  return new RequestResolver(request, variables, readSecret, now, options.random ?? randomBytes);
}

function* authTexts(auth: Auth): Generator<string> {
  if (auth.type === "basic") yield* [auth.username ?? "", auth.password ?? ""];
  if (auth.type === "bearer") yield auth.token ?? "";
  if (auth.type === "apikey") yield* [auth.key ?? "", auth.value ?? ""];
}

// Every text of the request that a send carries, in the order it is resolved. The body to send is
// computed only when reached, so an earlier failure is the one reported.
function* requestTexts(request: SavedRequest, auth: Auth): Generator<string> {
  yield request.url;
  for (const row of request.headers) if (row.enabled === true) yield* [row.key, row.value];
  for (const row of request.query) if (row.enabled === true) yield* [row.key, row.value];
  const type = request.bodyType;
  if (type !== "none" && type !== "binary" && type !== "multipart") yield effectiveBody(request);
  if (type === "multipart") {
    for (const part of request.multipart ?? [])
      if (part.enabled === true) yield* [part.key, part.value];
  }
  yield* authTexts(auth);
}

export interface PreResolved {
  // One row per resolved reference, in the order the values were stored.
  values: KeyValueRow[];
  // The non-empty values to hide in the history.
  redactions: string[];
}

// Resolves every reference of the request before it is assembled. `auth` is its effective
// authentication with the credential-store fields already laid over it.
export async function preResolveRequest(
  request: SavedRequest,
  variables: readonly VariableRow[],
  auth: Auth,
  readSecret: SecretReader,
  options: ResolverOptions = {},
): Promise<PreResolved> {
  const resolver = createResolver(request, variables, readSecret, options);
  for (const text of requestTexts(request, auth)) await resolver.interpolate(text);
  return {
    values: [...resolver.memo].map(([key, value], index) => ({
      id: `resolved-${index}`,
      key,
      value,
      enabled: true,
    })),
    redactions: [...resolver.redactions].filter((value) => value !== ""),
  };
}

// The body's field suggestions for the last body text asked about: completion is offered on
// every render of the window, and typing elsewhere in the request must not parse a large body
// again.
let lastBodySuggestions: { body: string; detail: string; list: VariableSuggestion[] } | null = null;

function bodySuggestions(request: SavedRequest): VariableSuggestion[] {
  if (request.bodyType !== "json") return [];
  const detail = translate("JSON alanı");
  const cached = lastBodySuggestions;
  if (cached && cached.body === request.body && cached.detail === detail) return cached.list;
  let list: VariableSuggestion[] = [];
  try {
    list = bodyFields(parseJsonTree(request.body)).map((field) => ({
      key: prefixes.body + field.pointer,
      detail,
      secret: isSecretLooking(field.key),
    }));
  } catch {
    // A body that is not JSON offers no fields.
  }
  lastBodySuggestions = { body: request.body, detail, list };
  return list;
}

function rowSuggestions(rows: readonly KeyValueRow[], prefix: string, detail: string) {
  return rows
    .filter((row) => row.enabled === true && row.key !== "" && !/[{}]/.test(row.key))
    .map((row) => ({ key: prefix + row.key, detail, secret: isSecretLooking(row.key) }));
}

// The request's own references offered for completion after "{{", each name once.
export function referenceSuggestions(request: SavedRequest): VariableSuggestion[] {
  const dynamicValues: readonly DynamicValue[] = Array.isArray(request.dynamicValues)
    ? request.dynamicValues
    : [];
  const dynamicDetail = translate("Dinamik değer");
  const all = [
    ...dynamicValues
      .filter((value) => value?.enabled === true && typeof value.name === "string")
      .map((value) => ({
        key: prefixes.dynamic + value.name,
        detail: dynamicDetail,
        secret: true,
      })),
    ...bodySuggestions(request),
    ...rowSuggestions(request.query, prefixes.query, translate("Query alanı")),
    ...rowSuggestions(request.headers, prefixes.header, translate("Header alanı")),
  ];
  const seen = new Set<string>();
  return all.filter((entry) => !seen.has(entry.key) && seen.add(entry.key));
}
