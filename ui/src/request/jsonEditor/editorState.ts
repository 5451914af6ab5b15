// The JSON body editor as a state machine: its views, the tree the table shows, undo and redo,
// folding and the message line. Each step returns the next state and, where the body changes,
// what to hand out; the component applies both and reports the change to its caller.
import type { JsonBodySelection } from "../../core/workspace";
import { type JsonNode, newJsonNode, serializeJsonTree } from "../jsonTree";
import { selectionFromTree, treeWithSelection } from "../jsonSelection";

export type JsonView = "text" | "table";

export interface JsonEditorState {
  view: JsonView;
  // The tree the table shows; null until the table view is opened.
  tree: JsonNode | null;
  // The message line, empty when there is none.
  error: string;
  // The shown tree holds a value that does not write as valid JSON.
  invalid: boolean;
  // Containers folded shut, by their entry-id paths joined with "/" (the root is "").
  collapsed: ReadonlySet<string>;
  // The body text this editor handed out last; any other text given in comes from outside.
  lastText: string;
  undo: readonly JsonNode[];
  redo: readonly JsonNode[];
}

// The request fields the editor writes.
export interface JsonBodyValue {
  body: string;
  jsonBodySelection?: JsonBodySelection;
}

// A change of the body handed out: the selection is known ("set"), left as the request has it
// ("keep"), or carried over from the request's selection by key and position ("carry").
export type BodyChange =
  { body: string; selection: "keep" | "carry" } | { body: string; selection: JsonBodySelection };

export interface EditorStep {
  state: JsonEditorState;
  change?: BodyChange;
}

export const undoDepth = 50;

export function initialEditorState(body: string): JsonEditorState {
  return {
    view: "text",
    tree: null,
    error: "",
    invalid: false,
    collapsed: new Set(),
    lastText: body,
    undo: [],
    redo: [],
  };
}

const messageOf = (failure: unknown) =>
  failure instanceof Error ? failure.message : String(failure);

// The change as a functional update of the request's fields: it reads the selection the request
// holds when it is applied.
export function applyBodyChange(change: BodyChange, current: JsonBodyValue): JsonBodyValue {
  const { body, selection } = change;
  if (selection === "keep") return { ...current, body };
  if (selection !== "carry") return { ...current, body, jsonBodySelection: selection };
  try {
    const tree = treeWithSelection(body, current.jsonBodySelection);
    return { ...current, body, jsonBodySelection: selectionFromTree(body, tree) };
  } catch {
    return { ...current, body };
  }
}

// Shows the tree and writes it. A number field holding text that is not a JSON number still
// writes, unchecked, so the body keeps what was typed while the message shows.
export function commitTree(state: JsonEditorState, tree: JsonNode, record = true): EditorStep {
  const undo = record && state.tree ? [...state.undo, state.tree].slice(-undoDepth) : state.undo;
  const redo = record ? [] : state.redo;
  let body: string;
  let error = "";
  try {
    body = serializeJsonTree(tree);
  } catch (failure) {
    error = messageOf(failure);
    body = serializeJsonTree(tree, 0, false);
  }
  return {
    state: { ...state, tree, undo, redo, error, invalid: error !== "", lastText: body },
    change: { body, selection: selectionFromTree(body, tree) },
  };
}

export function undoStep(state: JsonEditorState): EditorStep {
  if (state.undo.length === 0 || !state.tree) return { state };
  const previous = state.undo[state.undo.length - 1];
  const undo = state.undo.slice(0, -1);
  return commitTree({ ...state, undo, redo: [...state.redo, state.tree] }, previous, false);
}

export function redoStep(state: JsonEditorState): EditorStep {
  if (state.redo.length === 0 || !state.tree) return { state };
  const next = state.redo[state.redo.length - 1];
  const redo = state.redo.slice(0, -1);
  return commitTree({ ...state, redo, undo: [...state.undo, state.tree] }, next, false);
}

export function showText(state: JsonEditorState): EditorStep {
  return { state: { ...state, view: "text", invalid: false } };
}

const isBlank = (text: string) => text.trim() === "";

// Opens the table on the body; a blank body becomes {} at once. A body that does not parse keeps
// the text view and shows why.
export function showTable(
  state: JsonEditorState,
  body: string,
  selection: JsonBodySelection | undefined,
): EditorStep {
  const opened = { view: "table" as const, undo: [], redo: [], collapsed: new Set<string>() };
  if (isBlank(body)) {
    const tree = newJsonNode("object");
    return {
      state: { ...state, ...opened, tree, error: "", invalid: false, lastText: "{}" },
      change: { body: "{}", selection: "keep" },
    };
  }
  try {
    const tree = treeWithSelection(body, selection);
    return { state: { ...state, ...opened, tree, error: "", invalid: false } };
  } catch (failure) {
    return { state: { ...state, error: messageOf(failure) } };
  }
}

// Typing in the text view: the field flags travel with the text as far as it parses.
export function typeText(state: JsonEditorState, text: string): EditorStep {
  return {
    state: { ...state, error: "", lastText: text },
    change: { body: text, selection: "carry" },
  };
}

// Writes the body again in the editor's layout, its field flags kept.
export function formatBody(
  state: JsonEditorState,
  body: string,
  selection: JsonBodySelection | undefined,
): EditorStep {
  try {
    const tree = treeWithSelection(body, selection);
    const text = serializeJsonTree(tree);
    return {
      state: { ...state, error: "", lastText: text },
      change: { body: text, selection: selectionFromTree(text, tree) },
    };
  } catch (failure) {
    return { state: { ...state, error: messageOf(failure) } };
  }
}

// A body that this editor did not hand out (another request, a reopened history entry, an
// import) starts it over in the text view.
export function outsideChange(state: JsonEditorState, body: string): JsonEditorState {
  if (body === state.lastText) return state;
  return initialEditorState(body);
}

export function setFolded(state: JsonEditorState, key: string, folded: boolean): JsonEditorState {
  if (state.collapsed.has(key) === folded) return state;
  const collapsed = new Set(state.collapsed);
  if (folded) collapsed.add(key);
  else collapsed.delete(key);
  return { ...state, collapsed };
}
