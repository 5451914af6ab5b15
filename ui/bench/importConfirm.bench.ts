// Figure of the import's confirm step: a collection whose 1,000 requests each carry a secret
// header, moved to a fake credential store that answers each write on a later turn of the event
// loop as the desktop bridge does, then checked and added to the workspace.
import { describe, it } from "vitest";
import { firstRunWorkspace, newRequest, newRow, type Workspace } from "../src/core/workspace";
import { ImportDialogModel } from "../src/transfer/dialog/importDialogModel";
import { secureCollection } from "../src/transfer/dialog/secureCollection";
import type { ImportResult } from "../src/transfer/importCollection";
import { report } from "./report";

const bar = 2_000;
const runs = 5;

function preview(): ImportResult {
  const requests = Array.from({ length: 1_000 }, (_, i) => ({
    ...newRequest(`request ${i}`),
    headers: [newRow("X-Api-Key", `key-${i}-${"k".repeat(40)}`), newRow("Accept", "*/*")],
  }));
  return {
    collection: { id: "imported", name: "Imported", requests, variables: [] },
    format: "Postman Collection",
    warnings: [],
  };
}

const nextTurn = () => new Promise((resolve) => setTimeout(resolve, 0));

async function confirmOnce(): Promise<number> {
  let workspace: Workspace = firstRunWorkspace();
  let uuid = 0;
  const result = preview();
  const model = new ImportDialogModel({
    importer: async () => result,
    fetchDocument: async () => ({ text: "", filename: "" }),
    secure: (collection) =>
      secureCollection(collection, {
        desktop: true,
        setSecret: nextTurn,
        uuid: () => `${++uuid}`.padStart(8, "0") + "-0000-4000-8000-000000000000",
      }),
    validate: async () => null,
    getWorkspace: () => workspace,
    setWorkspace: (update) => {
      workspace = update(workspace);
    },
    imported: () => {},
  });
  model.editText("x");
  await model.inspect();
  const started = performance.now();
  await model.confirm();
  const elapsed = performance.now() - started;
  if (workspace.collections.at(-1)?.variables.length !== 1_000) throw new Error("not migrated");
  return elapsed;
}

describe("import confirm", () => {
  it("moves 1,000 secrets and adds the collection", async () => {
    const samples: number[] = [];
    for (let run = 0; run < runs; run++) samples.push(await confirmOnce());
    report("import confirm, 1,000 secrets", samples, bar);
  });
});
