import { describe, expect, it } from "vitest";
import { setInterfaceLanguage, type Language } from "../../../src/core/i18n";
import {
  addFlow,
  deleteFlow,
  duplicateFlow,
  maxDeletedFlows,
  selectedFlowOf,
  selectedStepOf,
  undoDelete,
  type DeletedFlow,
} from "../../../src/flows/page/flowListEdits";
import { flowWith, ids } from "./fixtures";

const flows = (count: number) => Array.from({ length: count }, () => flowWith(1));

describe("selection", () => {
  it("falls back to the first flow and the first step for an empty or unknown id", () => {
    const list = flows(2);
    expect(selectedFlowOf(list, "")).toBe(list[0]);
    expect(selectedFlowOf(list, "gone")).toBe(list[0]);
    expect(selectedFlowOf(list, list[1].id)).toBe(list[1]);
    expect(selectedStepOf(list[1], "gone")).toBe(list[1].steps[0]);
    expect(selectedFlowOf([], "")).toBeUndefined();
  });
});

describe("new and duplicated flows", () => {
  it("refuses a new flow and a duplicate at 100 flows", () => {
    const full = flows(100);
    expect(addFlow(full)).toBeNull();
    expect(duplicateFlow(full, full[0].id)).toBeNull();
    expect(addFlow(flows(99))!.flows).toHaveLength(100);
  });

  it("copies a flow deeply with new ids for the flow, its steps and their tests", () => {
    const source = flowWith(2);
    const { flows: next, id } = duplicateFlow([source], source.id)!;
    const copy = next[1];
    expect(copy.id).toBe(id);
    expect(copy.id).not.toBe(source.id);
    expect(ids(copy.steps)).not.toContain(source.steps[0].id);
    expect(copy.steps[0].assertions[0].id).not.toBe(source.steps[0].assertions[0].id);
    copy.steps[0].assertions[0].expected = "500";
    expect(source.steps[0].assertions[0].expected).toBe("2xx");
  });

  it.each<[string, Language, string, string]>([
    ["a name of 200 characters", "tr", "a".repeat(200), "a".repeat(188) + " (kopya)"],
    ["a short name", "tr", "Giriş", "Giriş (kopya)"],
    ["a short name in English", "en", "Login", "Login (copy)"],
    // The 188th unit is the first half of a pair: the whole character is left out.
    ["a pair across the cut", "tr", "a".repeat(187) + "😀" + "b", "a".repeat(187) + " (kopya)"],
  ])("names the copy of %s within the limit", (_, language, name, expected) => {
    setInterfaceLanguage(language);
    const source = { ...flowWith(0), name };
    const copy = duplicateFlow([source], source.id)!.flows[1];
    expect(copy.name).toBe(expected);
    expect(copy.name.length).toBeLessThanOrEqual(196);
  });
});

describe("delete and undo", () => {
  it("restores three deleted flows at their former places, the last deleted first", () => {
    const list = flows(5);
    let state = { flows: list, deleted: [] as DeletedFlow[] };
    for (const index of [1, 3, 0]) state = deleteFlow(state.flows, state.deleted, list[index].id);
    expect(ids(state.flows)).toEqual(ids([list[2], list[4]]));
    const restored: string[] = [];
    for (let undo = 0; undo < 3; undo += 1) {
      const next = undoDelete(state.flows, state.deleted)!;
      restored.push(next.restoredId!);
      state = next;
    }
    expect(restored).toEqual(ids([list[0], list[3], list[1]]));
    expect(ids(state.flows)).toEqual(ids(list));
    expect(state.deleted).toEqual([]);
  });

  it("keeps the last 20 deleted flows", () => {
    let state = { flows: flows(25), deleted: [] as DeletedFlow[] };
    const first = state.flows[0];
    for (let count = 0; count < 21; count += 1) {
      state = deleteFlow(state.flows, state.deleted, state.flows[0].id);
    }
    expect(state.deleted).toHaveLength(maxDeletedFlows);
    expect(state.deleted.map((entry) => entry.flow.id)).not.toContain(first.id);
  });

  it("puts a flow back at the end when the list became shorter", () => {
    const list = flows(3);
    let state = deleteFlow(list, [], list[2].id);
    state = { ...state, flows: [state.flows[0]] };
    expect(ids(undoDelete(state.flows, state.deleted)!.flows)).toEqual(ids([list[0], list[2]]));
  });

  it("only drops the entry when its id is in use again", () => {
    const list = flows(2);
    const state = deleteFlow(list, [], list[1].id);
    const back = undoDelete([...state.flows, list[1]], state.deleted)!;
    expect(back.flows).toHaveLength(2);
    expect(back.restoredId).toBeUndefined();
    expect(back.deleted).toEqual([]);
  });

  it("never brings the list past 100 flows", () => {
    const list = flows(100);
    const state = deleteFlow(list, [], list[0].id);
    const refilled = [...state.flows, flowWith(0)];
    expect(undoDelete(refilled, state.deleted)).toBeNull();
  });
});
