// The editor's state held for a component: each step is applied to the latest state and its body
// change handed to the caller as a functional update of the request's fields. A body given in
// that this editor did not hand out starts it over.
import { useCallback, useLayoutEffect, useRef, useState } from "react";
import type { JsonBodySelection } from "../../core/workspace";
import type { JsonNode } from "../jsonTree";
import {
  applyBodyChange,
  commitTree,
  initialEditorState,
  outsideChange,
  type EditorStep,
  type JsonBodyValue,
  type JsonEditorState,
} from "./editorState";

export type JsonBodyUpdate = (current: JsonBodyValue) => JsonBodyValue;

export interface JsonBodyEditorControl {
  state: JsonEditorState;
  // Runs a step on the latest state.
  run(step: (state: JsonEditorState) => EditorStep): void;
  // Commits an edit of the shown tree, recorded for undo; an edit that changes nothing is dropped.
  edit(
    change: (tree: JsonNode) => JsonNode,
    before?: (state: JsonEditorState) => JsonEditorState,
  ): void;
}

export function useJsonBodyEditor(
  body: string,
  onChange: (update: JsonBodyUpdate) => void,
): JsonBodyEditorControl {
  const [state, setState] = useState(() => initialEditorState(body));
  const latest = useRef(state);
  const changeRef = useRef(onChange);
  changeRef.current = onChange;

  const apply = useCallback((step: EditorStep) => {
    latest.current = step.state;
    setState(step.state);
    const change = step.change;
    if (change) changeRef.current((current) => applyBodyChange(change, current));
  }, []);

  const run = useCallback(
    (step: (state: JsonEditorState) => EditorStep) => apply(step(latest.current)),
    [apply],
  );

  const edit = useCallback(
    (change: (tree: JsonNode) => JsonNode, before = (state: JsonEditorState) => state) => {
      const state = before(latest.current);
      if (!state.tree) return;
      const tree = change(state.tree);
      if (tree === state.tree) {
        if (state !== latest.current) apply({ state });
        return;
      }
      apply(commitTree(state, tree));
    },
    [apply],
  );

  useLayoutEffect(() => {
    const next = outsideChange(latest.current, body);
    if (next !== latest.current) apply({ state: next });
  }, [body, apply]);

  return { state, run, edit };
}

export type { JsonBodySelection, JsonBodyValue };
