// A small static server for the built interface that answers like the desktop shell: the exact
// path, then with ".html", then with "/index.html", then "index.html"; documents carry the policy.
import { readFile, stat } from "node:fs/promises";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { extname, join, normalize, sep } from "node:path";
import csp from "../csp.json";

const contentTypes: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".json": "application/json",
};

async function isFile(path: string): Promise<boolean> {
  return stat(path).then(
    (info) => info.isFile(),
    () => false,
  );
}

async function resolveFile(root: string, urlPath: string): Promise<string | null> {
  let path = decodeURIComponent(urlPath.replace(/\/$/, ""));
  path = path === "" ? "index.html" : path.replace(/^\//, "");
  for (const candidate of [path, `${path}.html`, `${path}/index.html`, "index.html"]) {
    const file = normalize(join(root, candidate));
    if ((file === root || file.startsWith(root + sep)) && (await isFile(file))) return file;
  }
  return null;
}

export interface StaticServer {
  origin: string;
  close(): Promise<void>;
}

export async function serveInterface(root: string): Promise<StaticServer> {
  const server: Server = createServer(async (request, response) => {
    const file = await resolveFile(root, new URL(request.url ?? "/", "http://x").pathname);
    if (!file) {
      response.writeHead(404).end();
      return;
    }
    const type = contentTypes[extname(file)] ?? "application/octet-stream";
    const headers: Record<string, string> = { "content-type": type, "cache-control": "no-store" };
    if (type.startsWith("text/html"))
      headers["content-security-policy"] = csp.contentSecurityPolicy;
    response.writeHead(200, headers).end(await readFile(file));
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
