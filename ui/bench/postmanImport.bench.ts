// Importing a Postman collection of 5,000 requests, from its text to the import collection: 50
// folders of 100 requests, each with an address mapping and its query list, headers, a JSON body,
// a test script and the collection's bearer token to inherit. Timed in node on the modules as they
// are, each run reading the text anew, as each import does.
import { describe, it } from "vitest";
import { setInterfaceLanguage } from "../src/core/i18n";
import { convertHar } from "../src/transfer/harImport";
import { createImporter } from "../src/transfer/importer";
import { convertPostmanCollection } from "../src/transfer/postmanImport";
import { report } from "./report";

const bar = 500;
const runs = 9;

function request(folder: number, index: number) {
  return {
    name: `Request ${folder}.${index}`,
    event: [{ listen: "test", script: { exec: ["pm.test('ok', () => {});"] } }],
    request: {
      method: index % 2 === 0 ? "GET" : "post",
      url: {
        raw: `https://{{host}}/api/v1/folders/${folder}/items/:itemId?page=${index}&limit=50`,
        protocol: "https",
        host: ["{{host}}"],
        path: ["api", "v1", "folders", String(folder), "items", ":itemId"],
        query: [
          { key: "page", value: String(index) },
          { key: "limit", value: "50" },
        ],
        variable: [{ key: "itemId", value: String(index) }],
      },
      header: [
        { key: "Accept", value: "application/json" },
        { key: "X-Trace", value: `trace-${folder}-${index}`, disabled: index % 3 === 0 },
      ],
      body: {
        mode: "raw",
        raw: JSON.stringify({ name: `item ${index}`, tags: ["a", "b", "c"], count: index }),
        options: { raw: { language: "json" } },
      },
    },
  };
}

const collection = JSON.stringify({
  info: {
    name: "Bench",
    schema: "https://schema.getpostman.com/json/collection/v2.1.0/collection.json",
  },
  variable: [{ key: "host", value: "api.example.com" }],
  auth: { type: "bearer", bearer: [{ key: "token", value: "{{token}}" }] },
  item: Array.from({ length: 50 }, (_, folder) => ({
    name: `Folder ${folder}`,
    item: Array.from({ length: 100 }, (_, index) => request(folder, index)),
  })),
});

const importText = createImporter({
  postman: convertPostmanCollection,
  har: convertHar,
  apiDescription: () => {},
});

describe("Postman import", () => {
  it("measures", () => {
    setInterfaceLanguage("tr");
    const samples: number[] = [];
    for (let run = 0; run < runs; run += 1) {
      const start = performance.now();
      const result = importText(collection, "bench.postman_collection.json");
      samples.push(performance.now() - start);
      if (result.collection.requests.length !== 5000) throw new Error("not every request imported");
    }
    report(
      `a 5,000-request Postman collection (${(collection.length / 1e6).toFixed(1)} MB)`,
      samples,
      bar,
    );
  });
});
