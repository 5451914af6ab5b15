// A workspace with a secret in every place a secret can live, the secrets themselves, and the
// credential store behind its keychain-backed settings. Every secret is distinct and at least four
// characters long, so finding one in an export means it leaked. Secrets also stand plainly in URLs
// that the URL parser writes again in its own forms, and in the texts of the flow.
import type { Assertion, Flow } from "../../../src/core/flowRecords";
import type { SecretReader } from "../../../src/core/secrets";
import {
  newRequest,
  type Collection,
  type KeyValueRow,
  type SavedRequest,
  type Workspace,
} from "../../../src/core/workspace";

export const secrets = {
  globalToken: "global-tok€n-0001",
  collectionApiKey: "coll-var-Secret+1/=",
  environmentPassword: "env pa$$ word",
  folderSecret: 'folder"quote\\secret',
  collectionBasicPassword: "coll:basic:pw",
  folderApiKeyValue: "folder-apikey-1234",
  requestBearer: "req.bearer.token.5678",
  requestBasicPassword: "req basic pw!",
  requestApiKeyValue: "req-apikey-query",
  headerAuthorization: "Bearer hdr-auth-token",
  headerCookie: "session=cookie-value-1",
  headerApiKey: "hdr-api-key-9",
  queryRowToken: "query-row-token",
  urlPassword: "url-pass-word",
  urlQueryToken: "url-query-token",
  templateUrlSecret: "tmpl-url-secret",
  fragmentToken: "frag-token-77",
  nameToken: "name-token-4321",
  nameUrlPassword: "name-url-pass",
  jsonPassword: "json-body-pw",
  jsonNestedSecret: "json-nested-secret",
  selectedJsonPassword: "sel-pw-secret",
  formPassword: "form-body-pw",
  formClientSecret: "form client/secret",
  textFormRefresh: "text-form-refresh",
  multipartApiKey: "multipart-api-key",
  dynamicHmacKey: "dyn-hmac-key-0001",
  keychainBasicPassword: "kc-basic-password",
  keychainBearer: "kc-bearer-token",
  pathSecret: "sp ace:colon9",
  querySecret: "it's a secret 42",
  fragmentSecret: "frag ment secret",
  hostSecret: "Tenant-ABC9",
  backslashSecret: "back\\slash\\pw",
  encodedPathSecret: "pre encoded:secret",
  flowDescriptionToken: "desc-flow-token",
};

// Values the store holds for the keychain-backed settings below.
export const keychain: Record<string, string> = {
  "zintu.auth.collection": JSON.stringify({
    username: "kc-admin",
    password: secrets.keychainBasicPassword,
  }),
  "zintu.auth.bearer": JSON.stringify({ token: secrets.keychainBearer }),
};

export const readKeychain: SecretReader = async (reference) => {
  if (!Object.hasOwn(keychain, reference)) throw new Error("missing");
  return keychain[reference];
};

let rowCount = 0;
const row = (key: string, value: string, extra: Partial<KeyValueRow> = {}): KeyValueRow => ({
  id: `row-${++rowCount}`,
  key,
  value,
  enabled: true,
  ...extra,
});

const request = (id: string, extra: Partial<SavedRequest>): SavedRequest => ({
  ...newRequest(id),
  id,
  method: "POST",
  url: "https://api.example.com/v1/items",
  ...extra,
});

const s = secrets;

// Requests by where their secrets are; the ids say what each one shows.
export const requests: SavedRequest[] = [
  request("bearer-and-headers", {
    folder: "Admin",
    auth: { type: "bearer", token: s.requestBearer },
    headers: [
      row("Authorization", s.headerAuthorization),
      row("Cookie", s.headerCookie),
      row("X-Api-Key", s.headerApiKey),
      row("X-Vault", "", { secretRef: "zintu.var.header" }),
      row("X-Debug", `seen ${s.requestBearer} and ${s.collectionApiKey}`),
      row("Accept", "application/json"),
    ],
    query: [
      row("access_token", s.queryRowToken),
      row("vault_param", "", { secretRef: "zintu.var.query" }),
      row("page", "2"),
    ],
    url: `https://user:${s.urlPassword}@api.example.com/v1/items?access_token=${s.urlQueryToken}&page=2&note=env+pa%24%24+word`,
  }),
  request("basic-and-json", {
    auth: { type: "basic", username: "svc-user", password: s.requestBasicPassword },
    url: `{{base}}/login?api_key=${s.templateUrlSecret}&q=1`,
    bodyType: "json",
    body: JSON.stringify({
      user: "bob",
      password: s.jsonPassword,
      nested: { client_secret: s.jsonNestedSecret, list: [s.collectionApiKey, 8080] },
      note: `quoted ${s.folderSecret}`,
      reference: "{{user_token}}",
    }),
  }),
  request("apikey-and-form", {
    auth: { type: "apikey", key: "api_key", value: s.requestApiKeyValue, location: "query" },
    url: `https://app.example.com/cb#access_token=${s.fragmentToken}&state=1`,
    bodyType: "form",
    body: `username=bob&password=${s.formPassword}&client_secret=${encodeURIComponent(s.formClientSecret)}&scope=read`,
  }),
  request("text-form-and-name", {
    name: `https://api.example.com/oauth?token=${s.nameToken}&x=1`,
    headers: [row("Content-Type", "application/x-www-form-urlencoded")],
    bodyType: "text",
    body: `grant_type=refresh_token&refresh_token=${s.textFormRefresh}&note=${s.requestBearer}`,
  }),
  request("multipart-and-dynamic", {
    name: `GET https://admin:${s.nameUrlPassword}@h.example.com/`,
    bodyType: "multipart",
    multipart: [
      { ...row("password", "{{pw}}"), type: "text" },
      { ...row("api_key", s.multipartApiKey), type: "text" },
      { ...row("note", `has ${s.folderApiKeyValue}`), type: "text" },
      {
        ...row("upload", "/home/me/secret-file.pem"),
        type: "file",
        path: "/home/me/secret-file.pem",
        filename: "secret-file.pem",
      },
    ],
    dynamicValues: [
      {
        id: "dyn-1",
        name: "signature",
        enabled: true,
        method: "hmac",
        algorithm: "sha256",
        encoding: "hex",
        template: `body ${s.collectionBasicPassword}`,
        key: s.dynamicHmacKey,
        prefix: `${s.environmentPassword}:`,
      },
    ],
  }),
  request("selected-json", {
    auth: { type: "bearer", credentialRef: "zintu.auth.bearer" },
    bodyType: "json",
    body: JSON.stringify({ password: s.selectedJsonPassword, keep: 1, left: "out" }),
    jsonBodySelection: {
      source: JSON.stringify({ password: s.selectedJsonPassword, keep: 1, left: "out" }),
      disabled: [[2]],
    },
  }),
  request("binary-file", {
    bodyType: "binary",
    filePath: "/home/me/private.bin",
    fileName: "private.bin",
  }),
  request("reformatted-path-query-fragment", {
    url: `https://api.example.com/files/${s.pathSecret}/x?q=${s.querySecret}#${s.fragmentSecret}`,
  }),
  request("reformatted-host-and-path", {
    url: `https://${s.hostSecret}.example.com/${s.backslashSecret}/${encodeURI(s.encodedPathSecret)}`,
  }),
];

export function secretCollection(): Collection {
  return {
    id: "collection-1",
    name: "Shop",
    requests: structuredClone(requests),
    variables: [
      row("api_key", s.collectionApiKey),
      row("base", "https://api.example.com"),
      row("held", "", { secretRef: "zintu.var.held" }),
    ],
    auth: { type: "basic", username: "alice", password: s.collectionBasicPassword },
    activeEnvironmentId: "env-1",
    environments: [
      { id: "env-1", name: "Prod", variables: [row("password", s.environmentPassword)] },
      {
        id: "env-2",
        name: "Stage",
        variables: [
          row("path_token", s.pathSecret),
          row("query_secret", s.querySecret),
          row("fragment_secret", s.fragmentSecret),
          row("tenant_api_key", s.hostSecret),
          row("backslash_password", s.backslashSecret),
          row("encoded_token", s.encodedPathSecret),
        ],
      },
    ],
    folders: [
      {
        path: "Admin",
        variables: [row("client_secret", s.folderSecret)],
        auth: { type: "apikey", key: "X-Api-Key", value: s.folderApiKeyValue, location: "header" },
      },
    ],
  };
}

// A second collection whose settings live in the credential store.
export function keychainCollection(): Collection {
  return {
    id: "collection-2",
    name: "Vault",
    requests: [request("vault-request", { url: "https://vault.example.com/kc-admin/items" })],
    variables: [],
    auth: { type: "basic", credentialRef: "zintu.auth.collection" },
  };
}

export function secretWorkspace(): Workspace {
  const collections = [secretCollection(), keychainCollection()];
  return {
    version: 1,
    activeId: "bearer-and-headers",
    collections,
    variables: [
      row("token", s.globalToken),
      row("base", "https://global.example.com"),
      row("flow_token", s.flowDescriptionToken),
    ],
  };
}

// Tests that name the secrets a response should carry, as a user writes them.
const secretAssertions = (): Assertion[] => [
  {
    id: "expects-bearer",
    name: `token is ${s.requestBearer}`,
    enabled: true,
    target: "header",
    operator: "equals",
    path: "Authorization",
    expected: `Bearer ${s.keychainBearer}`,
  },
  {
    id: "expects-body",
    name: "",
    enabled: true,
    target: "body",
    operator: "contains",
    path: "",
    expected: `"api_key":"${s.collectionApiKey}"`,
  },
];

// A flow using every request of both collections; its description, step names and tests hold
// secrets of either collection.
export function everyRequestFlow(workspace: Workspace): Flow {
  const steps = workspace.collections.flatMap((collection) =>
    collection.requests.map((saved, index) => ({
      id: `step-${saved.id}`,
      collectionId: collection.id,
      requestId: saved.id,
      name: index === 0 ? `https://api.example.com/?token=${s.folderApiKeyValue}` : "",
      enabled: true,
      breakpoint: false,
      delayMs: 0,
      assertions: index === 0 ? secretAssertions() : [],
    })),
  );
  return {
    id: "flow-1",
    name: "Everything",
    description: `Run with ${s.flowDescriptionToken} and ${s.environmentPassword}.`,
    failurePolicy: "stop",
    variableScope: "persist",
    environments: { "collection-1": "env-1" },
    steps,
  };
}

// The forms the URL parser writes a secret in, as the path, the query (of a special URL and of
// another) or the fragment of a URL, when all of it stays there; and a host's small letters.
function parserForms(secret: string): string[] {
  const read: [string, (url: URL) => string][] = [
    ["https://x.invalid/", (url) => url.pathname.slice(1)],
    ["https://x.invalid/?", (url) => url.search.slice(1)],
    ["x:/?", (url) => url.search.slice(1)],
    ["https://x.invalid/#", (url) => url.hash.slice(1)],
  ];
  const forms = read.map(([prefix, part]) => part(new URL(prefix + secret)));
  return [...forms.filter((form) => form.length >= secret.length), secret.toLowerCase()];
}

// Every form in which a secret could be read back from a text.
export function secretForms(secret: string): string[] {
  let binary = "";
  for (const byte of new TextEncoder().encode(secret)) binary += String.fromCharCode(byte);
  return [
    secret,
    encodeURIComponent(secret),
    encodeURI(secret),
    new URLSearchParams([["", secret]]).toString().slice(1),
    JSON.stringify(secret).slice(1, -1),
    btoa(binary),
    ...parserForms(secret),
  ];
}

// The secrets found in `text`, each with the form it was found in.
export function leaks(text: string, list: Record<string, string>): string[] {
  return Object.entries(list).flatMap(([name, secret]) =>
    secretForms(secret)
      .filter((form) => text.includes(form))
      .map((form) => `${name}: ${form}`),
  );
}
