// The loopback server the real window's screens send to: the same JSON, text, HTML and image
// answers the browser sweep's fake shell gives, on 127.0.0.1, and an address nothing listens on.
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { htmlBody, imageBase64, orderBody, textBody } from "./workspace";

export interface ScreenServer {
  // Where the requests go, and an address nothing answers.
  base: string;
  unreachable: string;
  close(): Promise<void>;
}

const answers: Record<string, [string, string | Buffer]> = {
  "/orders": ["application/json; charset=utf-8", JSON.stringify(orderBody)],
  "/health": ["text/plain; charset=utf-8", textBody],
  "/status": ["text/html; charset=utf-8", htmlBody],
  "/image": ["image/png", Buffer.from(imageBase64, "base64")],
};

const listening = (server: Server) =>
  new Promise<number>((resolve) =>
    server.listen(0, "127.0.0.1", () => resolve((server.address() as AddressInfo).port)),
  );

export async function startScreenServer(): Promise<ScreenServer> {
  const server = createServer((request, response) => {
    const [type, body] = answers[new URL(request.url ?? "/", "http://x").pathname] ?? [
      "application/json",
      JSON.stringify({ error: "not found" }),
    ];
    request.resume();
    const known = new URL(request.url ?? "/", "http://x").pathname in answers;
    response.writeHead(known ? 200 : 404, {
      "content-type": type,
      "cache-control": "no-store",
      "x-request-id": "7f3c9a2e-41d8-4b8e-9c1a-2f6e0d4b5a73",
    });
    response.end(body);
  });
  const port = await listening(server);
  // A port that was free a moment ago and has nobody listening now.
  const closed = createServer();
  const unusedPort = await listening(closed);
  await new Promise((done) => closed.close(done));
  return {
    base: `http://127.0.0.1:${port}`,
    unreachable: `http://127.0.0.1:${unusedPort}/`,
    close: () => new Promise((done) => server.close(() => done())),
  };
}
