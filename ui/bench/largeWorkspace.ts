// A large workspace for the interface benchmarks: 10,000 requests in 20 collections and 500
// folders, with headers, query rows, bodies, variables and environments (about 20 MB of JSON).
// Deterministic: the same document every run.
import type { Flow } from "../src/core/flowRecords";
import type { Collection, KeyValueRow, SavedRequest, Workspace } from "../src/core/workspace";

export interface LargeWorkspaceShape {
  collections: number;
  folders: number;
  requests: number;
}

export const defaultShape: LargeWorkspaceShape = {
  collections: 20,
  folders: 500,
  requests: 10_000,
};

function rows(prefix: string, count: number, valueLength: number): KeyValueRow[] {
  return Array.from({ length: count }, (_, i) => ({
    id: `${prefix}-row-${i}`,
    key: `${prefix.split("-")[0]}Key${i}`,
    value: `value-${i}-`.padEnd(valueLength, "x"),
    enabled: i % 5 !== 4,
  }));
}

const methods = ["GET", "POST", "PUT", "PATCH", "DELETE"];

function request(collection: number, index: number, folder: string): SavedRequest {
  const id = `req-${collection}-${index}`;
  const method = methods[index % methods.length];
  return {
    id,
    name: `${method.toLowerCase()} resource ${index} of collection ${collection}`,
    method,
    url: `{{baseUrl}}/v1/collections/${collection}/resources/${index}?expand=owner`,
    headers: rows(`${id}-h`, 4, 40),
    query: rows(`${id}-q`, 3, 20),
    body:
      method === "GET"
        ? ""
        : JSON.stringify(
            { id: index, name: `Resource ${index}`, tags: ["a", "b", "c"], note: "n".repeat(1000) },
            null,
            2,
          ),
    bodyType: method === "GET" ? "none" : "json",
    folder,
    timeout: 30,
    auth: { type: "inherit" },
    cookieMode: "off",
    followRedirects: false,
  };
}

export function largeWorkspace(shape: LargeWorkspaceShape = defaultShape): Workspace {
  const perCollection = shape.requests / shape.collections;
  const foldersPerCollection = shape.folders / shape.collections;
  const collections: Collection[] = Array.from({ length: shape.collections }, (_, c) => {
    const folderPaths = Array.from({ length: foldersPerCollection }, (_, f) =>
      f % 5 === 0 ? `Area ${Math.floor(f / 5)}` : `Area ${Math.floor(f / 5)} / Part ${f % 5}`,
    );
    return {
      id: `col-${c}`,
      name: `Collection ${c}`,
      requests: Array.from({ length: perCollection }, (_, r) =>
        request(c, r, folderPaths[r % folderPaths.length]),
      ),
      variables: rows(`col-${c}-v`, 20, 30),
      auth: { type: "bearer", token: "{{token}}" },
      activeEnvironmentId: `env-${c}-0`,
      environments: Array.from({ length: 3 }, (_, e) => ({
        id: `env-${c}-${e}`,
        name: ["Local", "Staging", "Production"][e],
        variables: rows(`env-${c}-${e}-v`, 15, 30),
      })),
      folders: folderPaths.map((path, f) => ({
        path,
        variables: rows(`col-${c}-f${f}-v`, 2, 20),
        auth: { type: "inherit" },
      })),
    };
  });
  return {
    version: 1,
    activeId: collections[0].requests[0].id,
    collections,
    variables: rows("global-v", 30, 30),
  };
}

// Flows over the first collection's requests: 10 flows of 20 steps with 5 tests each.
function benchFlow(index: number): Flow {
  return {
    id: `flow-${index}`,
    name: `Flow ${index}`,
    description: "",
    failurePolicy: "stop",
    steps: Array.from({ length: 20 }, (_, s) => ({
      id: `flow-${index}-s${s}`,
      collectionId: "col-0",
      requestId: `req-0-${index * 20 + s}`,
      name: "",
      enabled: true,
      breakpoint: false,
      delayMs: 0,
      assertions: Array.from({ length: 5 }, (_, t) => ({
        id: `flow-${index}-s${s}-t${t}`,
        name: `Test ${t}`,
        enabled: true,
        target: "status",
        operator: "equals",
        path: "",
        expected: "2xx",
      })),
    })),
  };
}

// The large workspace with flows, for the figures of the Flows page inside the frame.
export function largeWorkspaceWithFlows(): Workspace {
  return { ...largeWorkspace(), flows: Array.from({ length: 10 }, (_, i) => benchFlow(i)) };
}
