// The export of one collection of 1,000 requests, in node: the collection of the large workspace
// with a secret in every request (bearer token, secret header, token in the URL, password in the
// JSON body, the token again in a note), so a thousand known secrets are looked for in every text.
import { describe, it } from "vitest";
import type { Collection } from "../src/core/workspace";
import { exportCollection } from "../src/transfer/export/collectionExport";
import { largeWorkspace } from "./largeWorkspace";
import { report } from "./report";

const bar = 300;
const runs = 7;

function secretCollection(): Collection {
  const [collection] = largeWorkspace({ collections: 1, folders: 50, requests: 1_000 }).collections;
  collection.requests = collection.requests.map((request, i) => {
    const token = `token-${i}-${"s".repeat(24)}`;
    const body = request.body === "" ? "" : JSON.parse(request.body);
    return {
      ...request,
      url: `${request.url}&access_token=${token}`,
      headers: [
        ...request.headers,
        { id: `h-${i}`, key: "X-Api-Key", value: `key-${i}-secret`, enabled: true },
      ],
      auth: { type: "bearer", token },
      body:
        body === "" ? "" : JSON.stringify({ ...body, password: `pw-${i}`, note: `seen ${token}` }),
    };
  });
  return collection;
}

describe("collection export", () => {
  it("exports a collection of 1,000 requests", () => {
    const collection = secretCollection();
    const samples: number[] = [];
    let characters = 0;
    for (let run = 0; run <= runs; run += 1) {
      const start = performance.now();
      characters = exportCollection(collection).length;
      const elapsed = performance.now() - start;
      if (run > 0) samples.push(elapsed); // the first run warms the engine up
    }
    report(
      `export of 1,000 requests (${(characters / 1_000_000).toFixed(1)} M characters)`,
      samples,
      bar,
    );
  });
});
