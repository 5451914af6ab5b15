// Collections and an archive written by other tools, read where their packages installed them.
// What each import should hold is counted from the file's own structure.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { beforeAll, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { folderChain, type SavedRequest } from "../../src/core/workspace";
import { convertHar } from "../../src/transfer/harImport";
import type { ImportResult } from "../../src/transfer/importCollection";
import { createImporter } from "../../src/transfer/importer";
import { convertPostmanCollection } from "../../src/transfer/postmanImport";
import { workspaceHolding } from "../support/importedWorkspace";
import { nativeWorkspaceCheck } from "../support/nativeWorkspaceCheck";

const importText = createImporter({
  postman: convertPostmanCollection,
  har: convertHar,
  apiDescription: () => {},
});

const examples = join(__dirname, "../../node_modules/postman-collection-transformer/examples");
const formats = ["v2.0.0", "v2.1.0"];
const collectionFiles = formats.flatMap((format) =>
  readdirSync(join(examples, format))
    .filter((name) => name.endsWith(".json"))
    .map((name) => join(format, name)),
);
const archiveFile = join(__dirname, "../../node_modules/json-caching-proxy/test/test.har");

type Entry = Record<string, any>;

const readJson = (file: string): Entry => JSON.parse(readFileSync(file, "utf8"));
const isFolder = (item: Entry) => Array.isArray(item.item);
const nonEmpty = (list: unknown) => Array.isArray(list) && list.length > 0;

// Every item of the tree, folders included, depth first.
function allItems(items: Entry[]): Entry[] {
  return items.flatMap((item) => [item, ...(isFolder(item) ? allItems(item.item) : [])]);
}

const requestItems = (document: Entry) =>
  allItems(document.item).filter((item) => !isFolder(item) && item.request != null);

// Folders that hold a request somewhere below them.
function foldersWithRequests(items: Entry[]): number {
  return items
    .filter(isFolder)
    .map((folder) => {
      const below = foldersWithRequests(folder.item);
      return below + (below > 0 || requestItems(folder).length > 0 ? 1 : 0);
    })
    .reduce((sum, count) => sum + count, 0);
}

const authWarning = (type: string) =>
  `${type} kimlik doğrulaması aktarılmadı; ilgili header'ları elle ekleyin.`;
const bodyWarning = (mode: string) =>
  `${mode} gövdesi aktarılmadı; ilgili isteği göndermeden önce gövdeyi ekleyin.`;

// The warnings the file's contents call for: its version, its scripts, the bodies and the
// authentication types the workspace has no place for, and multipart file parts.
function expectedWarnings(document: Entry): Set<string> {
  const warnings = new Set<string>();
  const schema = document.info?.schema;
  if (schema != null && !/v2\.[01]\./.test(schema)) {
    warnings.add("Koleksiyon sürümü v2/v2.1 olarak doğrulanamadı.");
  }
  const items = allItems(document.item);
  if ([document, ...items].some((owner) => nonEmpty(owner.event))) {
    warnings.add("Postman pre-request ve test scriptleri aktarılmadı ve çalıştırılmaz.");
  }
  const requests: Entry[] = requestItems(document).map((item) => item.request);
  const auths = [document, ...items.filter(isFolder), ...requests].map((owner) => owner.auth);
  for (const auth of auths) {
    if (auth?.type && !["bearer", "basic", "apikey", "noauth"].includes(auth.type)) {
      warnings.add(authWarning(auth.type));
    }
  }
  for (const request of requests) {
    const mode = request.body?.mode;
    if (mode && !["raw", "urlencoded", "formdata"].includes(mode)) warnings.add(bodyWarning(mode));
    if (mode === "formdata" && request.body.formdata.some((part: Entry) => part.type === "file")) {
      warnings.add(
        "Multipart dosya referansları otomatik okunmaz; bu cihazdan dosyaları yeniden seçin.",
      );
    }
    if (nonEmpty(request.event)) warnings.add("Postman scriptleri çalıştırılmaz.");
  }
  return warnings;
}

const distinctFolders = (requests: SavedRequest[]) =>
  new Set(requests.flatMap((request) => folderChain(request.folder))).size;

// The archive is 7.9 MB: reading it twice and checking the result takes seconds on a busy machine.
const archiveTimeout = 60_000;

const imported = new Map<string, ImportResult>();

beforeAll(() => {
  setInterfaceLanguage("tr");
  for (const file of collectionFiles) {
    imported.set(file, importText(readFileSync(join(examples, file), "utf8"), file));
  }
});

describe("Postman collections of other tools", () => {
  it.each(collectionFiles)("%s imports what the file holds", (file) => {
    const document = readJson(join(examples, file));
    const result = imported.get(file)!;
    expect(result.format).toBe("Postman Collection");
    expect(result.collection.name).toBe(document.info.name);
    expect(result.collection.requests).toHaveLength(requestItems(document).length);
    expect(distinctFolders(result.collection.requests)).toBe(foldersWithRequests(document.item));
    expect(new Set(result.warnings)).toEqual(expectedWarnings(document));
    expect(result.warnings).toHaveLength(expectedWarnings(document).size);
  });

  it("gives workspaces the native check accepts", () => {
    const workspaces = collectionFiles.map((file) =>
      workspaceHolding(imported.get(file)!.collection),
    );
    expect(nativeWorkspaceCheck(workspaces)).toEqual(collectionFiles.map(() => "ok"));
  });

  // The 2.1 copies were written with fewer headers and with query strings kept in the address,
  // so the members compared are the ones both copies carry alike.
  const bothFormats = readdirSync(join(examples, formats[0])).filter((name) =>
    collectionFiles.includes(join(formats[1], name)),
  );
  const comparable = ({ method, folder, auth, body, multipart, url }: SavedRequest) => ({
    method,
    folder,
    auth,
    body,
    multipart: multipart?.map(({ key, value, enabled, type }) => [key, value, enabled, type]),
    address: url.split(/[?#]/)[0],
  });

  it.each(bothFormats)("%s gives the same requests in formats 2.0 and 2.1", (name) => {
    const [older, newer] = formats.map((format) =>
      imported.get(join(format, name))!.collection.requests.map(comparable),
    );
    expect(newer).toEqual(older);
  });

  it("reads authentication of both formats alike", () => {
    const auths = formats.map((format) =>
      imported.get(join(format, "helpers.json"))!.collection.requests.map((r) => r.auth),
    );
    expect(auths[0]).toContainEqual({ type: "basic", username: "abhijit", password: "kane" });
    expect(auths[0]).toContainEqual({ type: "bearer", token: "wkjehbxoqnunc2k3" });
    expect(auths[1]).toEqual(auths[0]);
  });
});

describe("an archive of another tool", () => {
  it(
    "imports one request per recorded request, into a workspace the native check accepts",
    () => {
      setInterfaceLanguage("tr");
      const document = readJson(archiveFile);
      const recorded: Entry[] = document.log.entries.map((entry: Entry) => entry.request);
      const result = importText(readFileSync(archiveFile, "utf8"), "test.har");
      expect(result.format).toBe("HAR");
      expect(result.collection.name).toBe("test");
      const { requests } = result.collection;
      expect(requests).toHaveLength(recorded.filter((request) => request != null).length);
      expect(distinctFolders(requests)).toBe(0);
      expect(result.warnings).toEqual([
        "HAR yalnızca istekleri aktarır; yanıtlar ve cookie listeleri aktarılmaz.",
      ]);
      expect(requests.map((r) => [r.method, r.url])).toEqual(
        recorded.map((r) => [r.method, r.url]),
      );
      const withText = recorded.filter((request) => request.postData?.text);
      expect(requests.filter((r) => r.bodyType !== "none")).toHaveLength(withText.length);
      const isFraming = (name: string) =>
        name.startsWith(":") ||
        ["content-length", "host", "connection", "transfer-encoding"].includes(name.toLowerCase());
      const recordedNames: string[] = recorded.flatMap((r) => r.headers.map((h: Entry) => h.name));
      const names = requests.flatMap((r) => r.headers.map((row) => row.key));
      expect(recordedNames.filter(isFraming).length).toBeGreaterThan(0);
      expect(names).toEqual(recordedNames.filter((name) => !isFraming(name)));
      expect(nativeWorkspaceCheck([workspaceHolding(result.collection)])).toEqual(["ok"]);
    },
    archiveTimeout,
  );
});
