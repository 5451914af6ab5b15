// @vitest-environment jsdom
// Figures of the JSON body editor on a body at its limits (997,472 characters, 3,992 nodes),
// measured in Node with jsdom: the pure work of opening the table and of committing one edit, and
// the same two steps through the mounted component. The browser figures (first paint of the table,
// an edit until the paint after it) need the editor in the frame.
import { act, createElement } from "react";
import { beforeAll, describe, it } from "vitest";
import { setInterfaceLanguage } from "../src/core/i18n";
import { JsonBodyEditor, type JsonBodyValue } from "../src/request/jsonEditor/JsonBodyEditor";
import {
  applyBodyChange,
  commitTree,
  initialEditorState,
  showTable,
} from "../src/request/jsonEditor/editorState";
import { setScalarText } from "../src/request/jsonEditor/tableEdits";
import { jsonRowTops, jsonTableRows } from "../src/request/jsonEditor/tableRows";
import { mount, pointer, type } from "../tests/support/dom";
import { largeJsonBody } from "./largeJsonBody";
import { report } from "./report";

const body = largeJsonBody();
const selection = { source: body, disabled: [[0, 3]] };
const runs = 7;

beforeAll(() => setInterfaceLanguage("tr"));

function time(action: () => void): number {
  const start = performance.now();
  action();
  return performance.now() - start;
}

// The name of the tenth record, as the table shows it.
const namePath = (tree: NonNullable<ReturnType<typeof showTable>["state"]["tree"]>) => {
  const items = tree.entries[0];
  const record = items.node.entries[10];
  return [items.id, record.id, record.node.entries[1].id];
};

describe("JSON body editor on a 1 MB body of 4,000 nodes", () => {
  it("measures the pure work", () => {
    const opens: number[] = [];
    const commits: number[] = [];
    for (let run = 0; run < runs; run += 1) {
      let state = initialEditorState(body);
      opens.push(
        time(() => {
          state = showTable(state, body, selection).state;
          jsonRowTops(jsonTableRows(state.tree!, state.collapsed));
        }),
      );
      const path = namePath(state.tree!);
      let request: JsonBodyValue = { body, jsonBodySelection: selection };
      commits.push(
        time(() => {
          const step = commitTree(state, setScalarText(state.tree!, path, `renamed ${run}`));
          request = applyBodyChange(step.change!, request);
          jsonRowTops(jsonTableRows(step.state.tree!, step.state.collapsed));
        }),
      );
    }
    report("table view model: parse with the selection, rows and their tops", opens, 1000);
    report("one edit committed: edit, write, selection, rows again", commits, 100);
  });

  it("measures the mounted editor in jsdom", () => {
    const opens: number[] = [];
    const edits: number[] = [];
    for (let run = 0; run < runs; run += 1) {
      let request: JsonBodyValue = { body, jsonBodySelection: selection };
      const node = () =>
        createElement(JsonBodyEditor, {
          body: request.body,
          selection: request.jsonBodySelection,
          onChange: (update) => {
            request = update(request);
            mounted.render(node());
          },
        });
      const mounted = mount(node());
      const tableButton = [...document.querySelectorAll("button")].find(
        (button) => button.textContent === " Tablo / Ağaç",
      )!;
      opens.push(time(() => act(() => tableButton.dispatchEvent(pointer("click")))));
      const name = document.querySelector<HTMLTextAreaElement>('[aria-label="name değeri"]')!;
      edits.push(time(() => type(name, `renamed ${run}`)));
      mounted.unmount();
    }
    report("table view opened in jsdom (click to rendered rows)", opens, 1000);
    report("one edit in jsdom (typed value to re-rendered table)", edits, 100);
  });
});
