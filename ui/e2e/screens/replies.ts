// The native answers of the screens' requests as the send command gives them, for the fake
// shell; the real window gets the same bodies from a loopback server.
import { htmlBody, imageBase64, orderBody, textBody } from "./workspace";

const answer = (url: string, contentType: string, body: string, extra: object = {}) => ({
  status: 200,
  statusText: "OK",
  headers: [
    ["content-type", contentType],
    ["cache-control", "no-store"],
    ["x-request-id", "7f3c9a2e-41d8-4b8e-9c1a-2f6e0d4b5a73"],
  ],
  body,
  elapsedMs: 84,
  size: body.length,
  truncated: false,
  url,
  binary: false,
  contentType,
  ...extra,
});

export const sendReplies = {
  orders: answer(
    "https://api.test/orders?page=1",
    "application/json; charset=utf-8",
    JSON.stringify(orderBody),
  ),
  health: answer("https://api.test/health", "text/plain; charset=utf-8", textBody),
  status: answer("https://api.test/status", "text/html; charset=utf-8", htmlBody),
  image: answer("https://api.test/image", "image/png", "", {
    binary: true,
    bodyBase64: imageBase64,
    size: atob(imageBase64).length,
  }),
};

// The native side's text for a refused connection, as the real window gets it.
export const failedSend =
  "[CONNECTION] Sunucuya bağlanılamadı. Adres, port ve servisin çalıştığını kontrol edin.";

// The credential store's refusal when no keyring answers, as in the real window, which runs
// without a session bus.
export const refusedSecret = "Sistem güvenli deposuna erişilemedi.";

// One History entry: a POST with a JSON body and its JSON response.
export const historySummary = {
  id: "h1",
  createdAt: 1_765_000_000_000,
  name: "List orders",
  method: "GET",
  url: "https://api.test/orders?page=1",
  status: 200,
  elapsedMs: 84,
  error: null,
  collectionId: "shop",
  environmentId: "staging",
  requestId: "orders",
};

export const historyEntry = {
  ...historySummary,
  input: { method: "GET", url: historySummary.url, headers: [["accept", "application/json"]] },
  response: sendReplies.orders,
};
