// The JSON tree of a response's body, read once per response: a flow step's bindings and its
// tests read the same body. A body that is not JSON keeps its failure, thrown again to every
// reader.
import type { ResponseOutput } from "../core/commands";
import { parseJsonTree, responseJsonLimits, type JsonNode } from "./jsonTree";

type Reading = { tree: JsonNode } | { error: unknown };

// Keyed by the response itself: a reply is never changed once it has arrived, and the tree goes
// with the response.
const readings = new WeakMap<ResponseOutput, Reading>();

function read(body: string): Reading {
  try {
    return { tree: parseJsonTree(body, responseJsonLimits) };
  } catch (error) {
    return { error };
  }
}

// Throws the reader's message when the body is not JSON within the response limits. The tree is
// shared: readers must not change it.
export function responseJsonTree(response: ResponseOutput): JsonNode {
  let reading = readings.get(response);
  if (reading === undefined) {
    reading = read(typeof response.body === "string" ? response.body : "");
    readings.set(response, reading);
  }
  if ("error" in reading) throw reading.error;
  return reading.tree;
}
