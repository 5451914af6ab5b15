// Figures of the response bindings applied after a send, in node: reading the response, computing
// the values and writing them into the large workspace (the credential store answers at once),
// for a 1 MB list response and for one at the response node limit.
import { describe, it } from "vitest";
import type { ResponseOutput } from "../src/core/commands";
import type { Workspace } from "../src/core/workspace";
import { createApplyBindings, type ResponseBinding } from "../src/request/bindings";
import { parseJsonTree, responseJsonLimits } from "../src/request/jsonTree";
import { largeWorkspace } from "./largeWorkspace";
import { listRecords } from "./listRecords";
import { report } from "./report";

const bar = 300;
const runs = 9;

// A list of records of 13 nodes each, every one with a note of `noteLength` characters; the login
// data last.
function listResponse(records: number, noteLength: number): ResponseOutput {
  const items = listRecords(records, noteLength);
  const body = JSON.stringify({
    items,
    data: { access_token: "a".repeat(800), refresh_token: "r".repeat(64), expires_in: 3600 },
    user: { id: 42, name: "Ada" },
  });
  return { status: 200, statusText: "OK", headers: [], body, truncated: false, binary: false };
}

const bindings: ResponseBinding[] = [
  { id: "1", pointer: "/data/access_token", variable: "token", enabled: true },
  { id: "2", pointer: "/data/refresh_token", variable: "refresh", enabled: true },
  { id: "3", pointer: "/data/expires_in", variable: "expires", enabled: true, secret: false },
  { id: "4", pointer: "/user/id", variable: "userId", enabled: true, secret: false },
  { id: "5", pointer: "/items/999/owner/email", variable: "email", enabled: true },
];

async function measure(name: string, response: ResponseOutput): Promise<void> {
  let workspace: Workspace = largeWorkspace();
  const apply = createApplyBindings({
    readWorkspace: () => workspace,
    changeWorkspace: (update) => (workspace = update(workspace)),
    setSecret: async () => null,
  });
  const samples: number[] = [];
  const parses: number[] = [];
  for (let run = 0; run <= runs; run += 1) {
    const parseStart = performance.now();
    parseJsonTree(response.body as string, responseJsonLimits);
    if (run > 0) parses.push(performance.now() - parseStart);
    const start = performance.now();
    const result = await apply(response, bindings, "col-7", "env-7-0");
    const elapsed = performance.now() - start;
    if (result.updates.length !== bindings.length) throw new Error(result.warnings.join(" "));
    if (run > 0) samples.push(elapsed); // the first run warms the engine up
  }
  const size = (response.body as string).length;
  report(`${name} (${(size / 1_048_576).toFixed(1)} MB)`, samples, bar);
  // The part of it that reading the body into the JSON tree takes.
  report(`  the JSON tree of that body alone`, parses, bar);
}

describe("response bindings after a send", () => {
  it("response near the 100,000-node limit, large workspace", async () => {
    await measure("bindings, 7,600 records of 13 nodes", listResponse(7_600, 8));
  });

  it("response near the 5 MB capture limit, large workspace", async () => {
    await measure("bindings, 2,000 records with 2,400-character notes", listResponse(2_000, 2_400));
  });
});
