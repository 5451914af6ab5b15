// The workspace the backup tests write and restore.
import type { Workspace } from "../../src/core/workspace";
import { collection, savedRequest } from "../support/workspaceRecords";

// Ids, a secret reference, a plain credential, environments, folders and tabs: everything a backup
// must carry unchanged.
export function sampleWorkspace(): Workspace {
  return {
    version: 1,
    activeId: "r-1",
    variables: [{ id: "g-1", key: "token", value: "", enabled: true, secretRef: "ref-token" }],
    collections: [
      collection("c-1", "Shop", {
        requests: [
          { ...savedRequest("r-1", "List"), auth: { type: "basic", username: "u", password: "p" } },
          savedRequest("r-2", "Create", "POST", "Orders"),
          savedRequest("r-3", "Ödeme ✓", "PUT", "Orders"),
        ],
        environments: [{ id: "e-1", name: "Local", variables: [] }],
        folders: [{ path: "Orders", variables: [] }],
      }),
      collection("c-2", "Admin", {
        requests: ["a", "b", "c", "d"].map((id) => savedRequest(id, id)),
      }),
    ],
    tabs: ["r-1", "r-2"],
    pinnedTabs: ["r-1"],
  };
}
