// `make bench-typing`: how many milliseconds a key costs in each kind of text field of the real
// window (the probe build, WebKitGTK, on a private 1360 × 900 X server). For each field, 24 real
// X key presses are sent at once and the page times them from the first keydown until it is idle
// after the last; the figure is the median of 3 runs, on a workspace of one request and on one of
// 200. The table is printed and written to TOLVANE_TYPING_OUT; a field whose keys did not all
// land in it is listed under the table.
import { readFileSync, writeFileSync } from "node:fs";
import { resolve } from "node:path";
import { it } from "vitest";
import { installScreenHelpers } from "./screens/pageHelpers";
import { ProbeWindow, startDisplay } from "./screens/probeWindow";
import { startScreenServer } from "./screens/screenServer";
import { frameReady, sendRequest } from "./screens/screens";
import { chooseOption, fields, keysFor, leaveField, type Field } from "./typing/fields";
import { armField, focusAppWindow, typedResult, typeKeys, type Typed } from "./typing/keys";
import { figure, typingTable, type Figure } from "./typing/table";
import { typedRequestId, typingWorkspace } from "./typing/workspace";

const probe = process.env.TOLVANE_PROBE ?? "";
const out = process.env.TOLVANE_TYPING_OUT ?? "";
const identifier = JSON.parse(readFileSync(resolve(__dirname, "../../config/app.json"), "utf8"))
  .identity.identifier as string;

const size = { width: 1360, height: 900 };
const workspaceSizes = [1, 200];
const runs = 3;
// TOLVANE_TYPING_ROWS (such as "3,4") measures those rows of the table alone.
const rows = process.env.TOLVANE_TYPING_ROWS?.split(",").map(Number);
const measured = fields.filter((field) => !rows || rows.includes(field.row));

async function typeInto(window: ProbeWindow, display: string, field: Field): Promise<Typed[]> {
  const text = keysFor(field);
  const results: Typed[] = [];
  for (let run = 0; run < runs; run += 1) {
    await window.step(armField, JSON.stringify([field.selector, field.caret ?? "", text.length]));
    await typeKeys(display, text);
    results.push((await window.step(typedResult, "20000")) as Typed);
  }
  return results;
}

async function measure(display: string, base: string, requests: number): Promise<Figure[]> {
  const window = await ProbeWindow.start({
    probe,
    display,
    identifier,
    workspace: typingWorkspace(base, requests),
  });
  try {
    await window.resize(size.width, size.height);
    await focusAppWindow(display);
    await window.step(installScreenHelpers);
    await window.step(frameReady);
    await window.step(sendRequest, typedRequestId);
    const figures: Figure[] = [];
    for (const field of measured) {
      try {
        await window.step(field.open, field.arg ?? "");
        if (field.choose) await window.step(chooseOption, JSON.stringify(field.choose));
        figures.push(figure(keysFor(field), await typeInto(window, display, field)));
      } catch (failure) {
        figures.push({ msPerKey: null, fault: (failure as Error).message });
      }
      await window.step(leaveField);
    }
    return figures;
  } finally {
    window.close();
  }
}

it("measures the cost of a key in every text field", async () => {
  if (!probe) throw new Error("set TOLVANE_PROBE");
  const display = await startDisplay(size.width, size.height);
  const server = await startScreenServer();
  try {
    const figures: Figure[][] = [];
    for (const requests of workspaceSizes) {
      figures.push(await measure(display.name, server.base, requests));
    }
    const table = typingTable(measured, workspaceSizes, figures);
    process.stdout.write(`\n${table}\n`);
    if (out) writeFileSync(out, `${table}\n`);
  } finally {
    await server.close();
    display.stop();
  }
}, 1_800_000);
