// The workspaces keys are typed on: one request alone, and the same request among 200 (4
// collections of 50, each with 20 variables and environments). The typed request has a row in
// every table, a JSON body, bearer auth, a folder with variables, a dynamic value and a binding;
// one flow runs it with a JSON test, so every field the measurement types into is there.
import type { Flow } from "../../src/core/flowRecords";
import type { Collection, KeyValueRow, SavedRequest, Workspace } from "../../src/core/workspace";
import { largeWorkspace } from "../../bench/largeWorkspace";
import { postBody } from "../screens/workspace";

export const typedRequestId = "typed";

const rows = (prefix: string, count: number): KeyValueRow[] =>
  Array.from({ length: count }, (_, i) => ({
    id: `${prefix}-${i}`,
    key: `${prefix}_${i}`,
    value: `value ${i} of ${prefix}`,
    enabled: true,
  }));

const typedRequest = (base: string): SavedRequest => ({
  id: typedRequestId,
  name: "Create order",
  method: "POST",
  url: `${base}/orders`,
  headers: [{ id: "h1", key: "Accept", value: "application/json", enabled: true }],
  query: [{ id: "q1", key: "page", value: "1", enabled: true }],
  body: postBody,
  bodyType: "json",
  folder: "Orders",
  timeout: 30,
  auth: { type: "bearer", token: "demo-token" },
  dynamicValues: [
    {
      id: "d1",
      name: "signature",
      enabled: true,
      method: "hmac",
      algorithm: "sha256",
      encoding: "hex",
      template: "{{body}}",
      key: "{{token}}",
    },
  ],
  responseBindings: [
    { id: "b1", pointer: "/orders/0/id", variable: "order_id", enabled: true, secret: false },
  ],
});

// `filler`: a generated collection whose requests and folders join the typed request's.
const shop = (base: string, filler?: Collection): Collection => ({
  id: "shop",
  name: "Storefront API",
  requests: [typedRequest(base), ...(filler?.requests.slice(1) ?? [])],
  variables: rows("shop", 20),
  auth: { type: "bearer", token: "collection-token" },
  activeEnvironmentId: "staging",
  environments: [
    { id: "staging", name: "Staging", variables: rows("staging", 20) },
    { id: "production", name: "Production", variables: rows("production", 20) },
  ],
  folders: [{ path: "Orders", variables: rows("orders", 20) }, ...(filler?.folders ?? [])],
});

const flow: Flow = {
  id: "checkout",
  name: "Checkout flow",
  description: "Places an order.",
  failurePolicy: "continue",
  variableScope: "run",
  steps: [
    {
      id: "s1",
      collectionId: "shop",
      requestId: typedRequestId,
      name: "Place the order",
      enabled: true,
      breakpoint: false,
      delayMs: 0,
      assertions: [
        {
          id: "a1",
          name: "First order id",
          enabled: true,
          target: "json",
          operator: "equals",
          path: "/orders/0/id",
          expected: "1042",
        },
      ],
    },
  ],
};

// `requests`: 1, or a multiple of 4 whose first collection holds the typed request.
export function typingWorkspace(base: string, requests: number): Workspace {
  const large = requests > 1 ? largeWorkspace({ collections: 4, folders: 20, requests }) : null;
  const collections = large
    ? [shop(base, large.collections[0]), ...large.collections.slice(1)]
    : [shop(base)];
  return {
    version: 1,
    activeId: typedRequestId,
    collections,
    tabs: [typedRequestId],
    flows: [flow],
    preferences: {
      theme: "light",
      language: "en",
      importHintDismissed: true,
      automaticUpdates: false,
    },
  } as Workspace;
}
