// Writes a large JSON document in pieces, yielding to the interface thread whenever a piece has
// taken its time budget, so that saving a workspace of many megabytes never holds the thread for
// long. The text equals JSON.stringify of the well-formed document (wellFormed.ts).
import { toWellFormedText, wellFormedDocument } from "./wellFormed";

export type Pause = () => Promise<void>;

export const nextTask: Pause = () => new Promise((resolve) => setTimeout(resolve, 0));

export interface PieceOptions {
  pause?: Pause;
  budgetMs?: number;
  // Containers this deep and deeper are written whole (a workspace's requests sit at depth 4).
  splitDepth?: number;
  now?: () => number;
}

function isContainer(value: unknown): value is object {
  return value !== null && typeof value === "object";
}

// What JSON.stringify leaves out of an object, and writes as null in an array.
function isOmitted(value: unknown): boolean {
  return value === undefined || typeof value === "function" || typeof value === "symbol";
}

export async function writeJsonInPieces(
  value: unknown,
  options: PieceOptions = {},
): Promise<string> {
  const pause = options.pause ?? nextTask;
  const budget = options.budgetMs ?? 8;
  const splitDepth = options.splitDepth ?? 4;
  const now = options.now ?? (() => performance.now());
  const parts: string[] = [];
  let since = now();

  const breathe = async () => {
    if (now() - since < budget) return;
    await pause();
    since = now();
  };

  const write = async (item: unknown, depth: number): Promise<void> => {
    if (!isContainer(item) || depth >= splitDepth) {
      parts.push(JSON.stringify(wellFormedDocument(item)) ?? "null");
      return;
    }
    if (Array.isArray(item)) {
      parts.push("[");
      for (let i = 0; i < item.length; i += 1) {
        if (i > 0) parts.push(",");
        if (isOmitted(item[i])) parts.push("null");
        else await write(item[i], depth + 1);
        await breathe();
      }
      parts.push("]");
      return;
    }
    parts.push("{");
    let first = true;
    for (const [key, member] of Object.entries(item)) {
      if (isOmitted(member)) continue;
      parts.push(`${first ? "" : ","}${JSON.stringify(toWellFormedText(key))}:`);
      first = false;
      await write(member, depth + 1);
      await breathe();
    }
    parts.push("}");
  };

  await write(value, 0);
  return parts.join("");
}
