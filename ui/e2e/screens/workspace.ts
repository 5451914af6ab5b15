// The workspace every screen is shown on, and the bodies its requests are answered with: a JSON,
// a text, an HTML and an image response, a request whose send fails, a request with a JSON body
// and rows in every table, long names, and a flow over three of the requests. The browser sweep
// answers them through the fake shell; the real window gets them from a loopback server at
// `base`.
import type {
  Assertion,
  AssertionOperator,
  AssertionTarget,
  Flow,
} from "../../src/core/flowRecords";
import type { Collection, SavedRequest, Workspace } from "../../src/core/workspace";
import { savedRequest } from "../../tests/support/workspaceRecords";

export type Theme = "light" | "dark";
export type Language = "tr" | "en";

export const orderBody = {
  orders: [
    {
      id: 1042,
      customer: { name: "Ada Lovelace", email: "ada@example.com" },
      total: 129.5,
      express: true,
      note: null,
      items: [
        { sku: "KB-101", title: "Mechanical keyboard", qty: 1 },
        { sku: "MS-220", title: "Wireless mouse", qty: 2 },
      ],
    },
    {
      id: 1043,
      customer: { name: "Grace Hopper", email: "grace@example.com" },
      total: 18,
      express: false,
      note: "Leave at the front desk",
      items: [],
    },
  ],
  page: { number: 1, size: 20, total: 2 },
};

export const textBody =
  "status: ok\nversion: 4.2.1\nuptime: 18d 4h 12m\nqueue: 3 jobs waiting\n" +
  "last deploy: 2025-11-03T09:14:00Z by the release pipeline\n";

export const htmlBody =
  "<!doctype html>\n<html>\n  <head>\n    <title>Service status</title>\n  </head>\n" +
  '  <body>\n    <h1 class="ok">All systems operational</h1>\n' +
  '    <p>Checked <time datetime="2025-11-03">today</time>.</p>\n  </body>\n</html>\n';

// A 24 × 24 PNG: a purple square on white.
export const imageBase64 =
  "iVBORw0KGgoAAAANSUhEUgAAABgAAAAYCAIAAABvFaqvAAAAJUlEQVR42mP4TyXAMEIMygo+ShIaNWjUoFGDRg2ilUGjZTZWAAC79z6MKmgUxQAAAABJRU5ErkJggg==";

export const postBody = JSON.stringify(
  {
    customer: { name: "Ada Lovelace", email: "ada@example.com" },
    items: [{ sku: "KB-101", qty: 1 }],
    express: true,
    coupon: null,
  },
  null,
  2,
);

const row = (id: string, key: string, value: string, enabled = true) => ({
  id,
  key,
  value,
  enabled,
});

const request = (
  id: string,
  name: string,
  url: string,
  extra: Partial<SavedRequest> = {},
): SavedRequest => ({ ...savedRequest(id, name), url, ...extra });

// The request ids, by what their answer is.
export const screenRequests = {
  json: "orders",
  text: "health",
  html: "status",
  image: "image",
  failing: "failing",
  post: "create",
} as const;

function requests(base: string, unreachable: string): SavedRequest[] {
  return [
    request(screenRequests.json, "List orders", `${base}/orders`, {
      query: [row("q1", "page", "1"), row("q2", "include", "items,customer", false)],
      headers: [row("h1", "Accept", "application/json")],
    }),
    request(screenRequests.text, "Health check", `${base}/health`),
    request(screenRequests.html, "Status page", `${base}/status`),
    request(screenRequests.image, "Product image", `${base}/image`),
    request(screenRequests.failing, "Unreachable service", unreachable, { timeout: 5 }),
    request(
      screenRequests.post,
      "Create order for a returning customer with express shipping",
      `${base}/orders`,
      {
        method: "POST",
        folder: "Orders / Admin",
        bodyType: "json",
        body: postBody,
        headers: [
          row("h2", "Content-Type", "application/json"),
          row("h3", "X-Request-Source", "tolvane-screens"),
        ],
        query: [row("q3", "notify", "true")],
        auth: { type: "bearer", token: "{{token}}" },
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
      },
    ),
  ];
}

function storefront(base: string, unreachable: string): Collection {
  return {
    id: "shop",
    name: "Storefront API",
    requests: requests(base, unreachable),
    variables: [row("v1", "base_url", base), row("v2", "token", "demo-token-1234")],
    activeEnvironmentId: "staging",
    environments: [
      { id: "staging", name: "Staging", variables: [row("e1", "base_url", base)] },
      { id: "production", name: "Production", variables: [row("e2", "base_url", base)] },
    ],
    folders: [
      { path: "Orders", variables: [] },
      { path: "Orders / Admin", variables: [] },
    ],
  };
}

const test = (
  id: string,
  name: string,
  [target, operator, path, expected]: [AssertionTarget, AssertionOperator, string, string],
): Assertion => ({ id, name, enabled: true, target, operator, path, expected });

export const screenFlow: Flow = {
  id: "checkout",
  name: "Checkout flow",
  description: "Lists the orders, checks the service and places a new order.",
  failurePolicy: "continue",
  variableScope: "run",
  steps: [
    {
      id: "s1",
      collectionId: "shop",
      requestId: screenRequests.json,
      name: "",
      enabled: true,
      breakpoint: false,
      delayMs: 0,
      assertions: [
        test("a1", "Answers 2xx", ["status", "equals", "", "2xx"]),
        test("a2", "First order id", ["json", "equals", "/orders/0/id", "1042"]),
      ],
    },
    {
      id: "s2",
      collectionId: "shop",
      requestId: screenRequests.text,
      name: "Service is up",
      enabled: true,
      breakpoint: false,
      delayMs: 250,
      assertions: [test("a3", "Says ok", ["body", "contains", "", "status: ok"])],
    },
    {
      id: "s3",
      collectionId: "shop",
      requestId: screenRequests.html,
      name: "",
      enabled: true,
      breakpoint: false,
      delayMs: 0,
      assertions: [
        test("a4", "Is JSON", ["header", "contains", "content-type", "application/json"]),
      ],
    },
  ],
};

// `base`: where the requests are sent; `unreachable`: an address nothing answers.
export function screenWorkspace(
  theme: Theme,
  language: Language,
  base: string,
  unreachable: string,
): Workspace {
  const shop = storefront(base, unreachable);
  return {
    version: 1,
    activeId: screenRequests.json,
    collections: [shop, { id: "internal", name: "Internal tools", requests: [], variables: [] }],
    tabs: shop.requests.map((saved) => saved.id),
    pinnedTabs: [screenRequests.json],
    flows: [screenFlow, { ...screenFlow, id: "nightly", name: "Nightly smoke test", steps: [] }],
    // No update check: what the status bar says stays the same from screen to screen.
    preferences: { theme, language, importHintDismissed: false, automaticUpdates: false },
  } as Workspace;
}

// A project file of two requests: its preview carries the import's warning.
export const importText = JSON.stringify({
  format: "tolvane-collection",
  version: 1,
  collection: {
    name: "Payments sandbox",
    variables: [{ key: "api_key", value: "sk-test", enabled: true }],
    requests: [
      {
        name: "List payments",
        method: "GET",
        url: "https://sandbox.test/payments",
        headers: [],
        query: [],
        bodyType: "none",
      },
      {
        name: "Refund a payment",
        method: "POST",
        url: "https://sandbox.test/refunds",
        headers: [],
        query: [],
        bodyType: "json",
        body: "{}",
      },
    ],
  },
});
