import { beforeAll, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { JsonBodySelection } from "../../src/core/workspace";
import {
  applyBodyChange,
  commitTree,
  formatBody,
  initialEditorState,
  outsideChange,
  redoStep,
  showTable,
  showText,
  typeText,
  undoDepth,
  undoStep,
  type EditorStep,
  type JsonBodyValue,
  type JsonEditorState,
} from "../../src/request/jsonEditor/editorState";
import { setEntryEnabled, setScalarText } from "../../src/request/jsonEditor/tableEdits";
import { compact, pathOf } from "./jsonFixtures";

beforeAll(() => setInterfaceLanguage("tr"));

// The table opened on a body, and the request fields that the steps write, applied in order.
function table(body: string, selection?: JsonBodySelection) {
  let request: JsonBodyValue = { body, jsonBodySelection: selection };
  let state = initialEditorState(body);
  const run = (step: EditorStep) => {
    state = step.state;
    if (step.change) request = applyBodyChange(step.change, request);
    return step;
  };
  run(showTable(state, body, selection));
  return {
    run,
    get state(): JsonEditorState {
      return state;
    },
    get request() {
      return request;
    },
  };
}

describe("opening the table", () => {
  it.each(["", "  \n\t"])(
    "writes {} for the blank body %j and keeps the request's selection",
    (body) => {
      const selection = { source: "[1]", disabled: [[0]] };
      const editor = table(body, selection);
      expect(editor.state.view).toBe("table");
      expect(compact(editor.state.tree!)).toBe("{}");
      expect(editor.request).toEqual({ body: "{}", jsonBodySelection: selection });
      expect(editor.state.lastText).toBe("{}");
    },
  );

  it("shows the body's tree with its flags and hands out nothing", () => {
    const step = showTable(initialEditorState('{"a":1,"b":2}'), '{"a":1,"b":2}', {
      source: '{"a":1,"b":2}',
      disabled: [[1]],
    });
    expect(step.change).toBeUndefined();
    expect(step.state.tree!.entries.map((entry) => entry.enabled)).toEqual([true, false]);
  });

  it("stays in the text view with the parse message when the body does not parse", () => {
    const step = showTable(initialEditorState("{"), "{", undefined);
    expect(step.state.view).toBe("text");
    expect(step.state.tree).toBeNull();
    expect(step.state.error).toBe("Geçerli JSON gerekli · 2. karakter. Metniniz korunuyor.");
  });

  it("starts with empty undo, redo and folding", () => {
    const editor = table('{"a":1}');
    editor.run(
      commitTree(
        editor.state,
        setScalarText(editor.state.tree!, pathOf(editor.state.tree!, "a"), "2"),
      ),
    );
    const reopened = showTable(
      { ...editor.state, collapsed: new Set([""]) },
      editor.request.body,
      undefined,
    );
    expect(reopened.state.undo).toEqual([]);
    expect(reopened.state.redo).toEqual([]);
    expect(reopened.state.collapsed.size).toBe(0);
  });
});

describe("committing a table edit", () => {
  it("writes the tree in the fixed layout with the selection of its flags", () => {
    const editor = table('{"a":1,"b":[true]}');
    const tree = editor.state.tree!;
    editor.run(commitTree(editor.state, setEntryEnabled(tree, pathOf(tree, "b", 0), false)));
    const body = '{\n  "a": 1,\n  "b": [\n    true\n  ]\n}';
    expect(editor.request).toEqual({
      body,
      jsonBodySelection: { source: body, disabled: [[1, 0]] },
    });
    expect(editor.state.lastText).toBe(body);
  });

  it("keeps a number that is not valid as typed, shows why, and clears both once corrected", () => {
    const editor = table('{"n":1}');
    const path = pathOf(editor.state.tree!, "n");
    editor.run(commitTree(editor.state, setScalarText(editor.state.tree!, path, "1e")));
    expect(editor.state.error).toBe("Geçerli bir JSON sayısı girin.");
    expect(editor.state.invalid).toBe(true);
    expect(editor.request.body).toBe('{\n  "n": 1e\n}');
    expect(editor.request.jsonBodySelection).toEqual({ source: '{\n  "n": 1e\n}', disabled: [] });
    editor.run(commitTree(editor.state, setScalarText(editor.state.tree!, path, "1e5")));
    expect(editor.state.error).toBe("");
    expect(editor.state.invalid).toBe(false);
    expect(editor.request.body).toBe('{\n  "n": 1e5\n}');
  });

  it("writes a lone surrogate typed into a string as an escape", () => {
    const editor = table('{"s":""}');
    const path = pathOf(editor.state.tree!, "s");
    editor.run(commitTree(editor.state, setScalarText(editor.state.tree!, path, "a\ud800")));
    expect(editor.request.body).toBe('{\n  "s": "a\\ud800"\n}');
  });
});

describe("undo and redo", () => {
  // The table on {"n":0} after `edits` edits, the k-th setting n to k.
  function edited(edits: number) {
    const editor = table('{"n":0}');
    const path = pathOf(editor.state.tree!, "n");
    for (let k = 1; k <= edits; k += 1) {
      editor.run(commitTree(editor.state, setScalarText(editor.state.tree!, path, String(k))));
    }
    return editor;
  }
  const shown = (state: JsonEditorState) => state.tree!.entries[0].node.text;

  it(`keeps the ${undoDepth} most recent trees after 60 edits`, () => {
    const editor = edited(60);
    let undos = 0;
    while (editor.state.undo.length > 0) {
      editor.run(undoStep(editor.state));
      undos += 1;
    }
    expect(undos).toBe(undoDepth);
    expect(shown(editor.state)).toBe("10");
    expect(editor.request.body).toBe('{\n  "n": 10\n}');
    expect(undoStep(editor.state).state).toBe(editor.state);
  });

  it("steps back and forth through the same trees and writes each", () => {
    const editor = edited(3);
    editor.run(undoStep(editor.state));
    editor.run(undoStep(editor.state));
    expect(shown(editor.state)).toBe("1");
    expect(editor.request.body).toBe('{\n  "n": 1\n}');
    editor.run(redoStep(editor.state));
    expect(shown(editor.state)).toBe("2");
    expect([editor.state.undo.length, editor.state.redo.length]).toEqual([2, 1]);
    editor.run(redoStep(editor.state));
    expect(shown(editor.state)).toBe("3");
    expect(redoStep(editor.state).state).toBe(editor.state);
  });

  it("drops the redo trees on a new edit", () => {
    const editor = edited(3);
    editor.run(undoStep(editor.state));
    editor.run(
      commitTree(
        editor.state,
        setScalarText(editor.state.tree!, pathOf(editor.state.tree!, "n"), "9"),
      ),
    );
    expect(editor.state.redo).toEqual([]);
    expect(editor.state.undo.map((tree) => tree.entries[0].node.text)).toEqual(["0", "1", "2"]);
  });

  it("brings back the send flag with the tree", () => {
    const editor = table('{"a":1,"b":2}');
    const tree = editor.state.tree!;
    editor.run(commitTree(editor.state, setEntryEnabled(tree, pathOf(tree, "b"), false)));
    expect(editor.request.jsonBodySelection!.disabled).toEqual([[1]]);
    editor.run(undoStep(editor.state));
    expect(editor.request.jsonBodySelection!.disabled).toEqual([]);
  });
});

describe("the text view", () => {
  it("carries the request's flags to typed text by key and position", () => {
    const start: JsonBodyValue = {
      body: '{"a":1,"b":2}',
      jsonBodySelection: { source: '{"a":1,"b":2}', disabled: [[1]] },
    };
    const step = typeText(initialEditorState(start.body), '{"b":3,"a":1}');
    expect(step.state.lastText).toBe('{"b":3,"a":1}');
    expect(applyBodyChange(step.change!, start)).toEqual({
      body: '{"b":3,"a":1}',
      jsonBodySelection: { source: '{"b":3,"a":1}', disabled: [[0]] },
    });
  });

  it("keeps the request's selection as it is while the text does not parse", () => {
    const start: JsonBodyValue = {
      body: '{"a":1}',
      jsonBodySelection: { source: '{"a":1}', disabled: [[0]] },
    };
    const step = typeText(initialEditorState(start.body), '{"a":');
    expect(applyBodyChange(step.change!, start)).toEqual({ ...start, body: '{"a":' });
  });

  it("clears the message and the invalid flag when switching to it, keeping the tree", () => {
    const editor = table('{"n":1}');
    editor.run(
      commitTree(
        editor.state,
        setScalarText(editor.state.tree!, pathOf(editor.state.tree!, "n"), "x"),
      ),
    );
    const text = showText(editor.state).state;
    expect(text.view).toBe("text");
    expect(text.invalid).toBe(false);
    expect(typeText(text, "{}").state.error).toBe("");
  });
});

describe("formatting", () => {
  it("writes the body in the fixed layout with its flags moved along", () => {
    const step = formatBody(initialEditorState('{"a":1,"b":[2]}'), '{"a":1,"b":[2]}', {
      source: '{"a":1,"b":[2]}',
      disabled: [[1, 0]],
    });
    const body = '{\n  "a": 1,\n  "b": [\n    2\n  ]\n}';
    expect(step.change).toEqual({ body, selection: { source: body, disabled: [[1, 0]] } });
    expect(step.state.lastText).toBe(body);
  });

  it("shows the parse message and hands out nothing for a body that does not parse", () => {
    const step = formatBody(initialEditorState("[1,]"), "[1,]", undefined);
    expect(step.change).toBeUndefined();
    expect(step.state.error).toBe("Geçerli JSON gerekli · 4. karakter. Metniniz korunuyor.");
  });
});

describe("a body from outside", () => {
  it("returns to the text view and drops the tree, message, invalid flag and stacks", () => {
    const editor = table('{"n":1}');
    editor.run(
      commitTree(
        editor.state,
        setScalarText(editor.state.tree!, pathOf(editor.state.tree!, "n"), "x"),
      ),
    );
    const state = outsideChange(editor.state, "[2]");
    expect(state).toEqual(initialEditorState("[2]"));
  });

  it("is not the text the editor handed out last", () => {
    const editor = table('{"n":1}');
    editor.run(
      commitTree(
        editor.state,
        setScalarText(editor.state.tree!, pathOf(editor.state.tree!, "n"), "2"),
      ),
    );
    expect(outsideChange(editor.state, editor.request.body)).toBe(editor.state);
  });
});
