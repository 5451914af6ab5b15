// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { act, useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import {
  applyEdit,
  clickAfter,
  typedEdit,
  withClick,
  type Click,
} from "../src/components/lateKeys";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const field = (value: string, caret: [number, number] = [value.length, value.length]) => {
  const input = document.createElement("input");
  input.value = value;
  document.body.append(input);
  input.setSelectionRange(...caret);
  return input;
};

afterEach(() => {
  document.body.replaceChildren();
});

describe("which field a late key belongs to", () => {
  const first = field("a");
  const second = field("b");
  const clicks: Click[] = [
    { at: 100, field: first },
    { at: 200, field: second },
  ];

  it.each([
    ["typed before both clicks", 50, first],
    ["typed between the clicks", 150, second],
    ["typed after both clicks", 250, undefined],
    ["made in the same instant as a click", 200, undefined],
    ["older than any held-up key can be", 100 - 10_001, undefined],
  ])("a key %s", (_, at, owner) => {
    expect(clickAfter(clicks, at)?.field).toBe(owner);
  });

  it("keeps the clicks a held-up key can still be behind", () => {
    let kept: Click[] = [];
    for (const at of [0, 5_000, 12_000, 13_000]) kept = withClick(kept, { at, field: null });
    expect(kept.map((click) => click.at)).toEqual([5_000, 12_000, 13_000]);
  });
});

describe("what a key does to a field by itself", () => {
  const key = (key: string, held: Partial<KeyboardEvent> = {}) => ({
    key,
    ctrlKey: false,
    metaKey: false,
    altKey: false,
    isComposing: false,
    ...held,
  });

  it.each([
    [key("x"), { kind: "insert", text: "x" }],
    [key("😀"), { kind: "insert", text: "😀" }],
    [key("Backspace"), { kind: "erase", direction: "backward" }],
    [key("Delete"), { kind: "erase", direction: "forward" }],
    [key("Enter"), null],
    [key("Tab"), null],
    [key("v", { ctrlKey: true }), null],
    [key("x", { altKey: true }), null],
    [key("x", { isComposing: true }), null],
  ])("%o", (facts, edit) => {
    expect(typedEdit(facts)).toEqual(edit);
  });
});

describe("a late key done in the field it belongs to", () => {
  it.each([
    ["types at the caret", "abd", [2, 2], { kind: "insert", text: "c" }, "abcd"],
    ["replaces the selection", "abXYe", [2, 4], { kind: "insert", text: "cd" }, "abcde"],
    ["erases a whole character back", "a😀", [3, 3], { kind: "erase", direction: "backward" }, "a"],
    ["erases a whole character on", "😀b", [0, 0], { kind: "erase", direction: "forward" }, "b"],
    [
      "erases nothing before the start",
      "ab",
      [0, 0],
      { kind: "erase", direction: "backward" },
      "ab",
    ],
  ] as const)("%s", (_, value, caret, edit, after) => {
    const input = field(value, [...caret]);
    applyEdit(input, edit);
    expect(input.value).toBe(after);
  });

  it("types nothing past the field's length limit or into a read-only field", () => {
    const limited = field("abc");
    limited.maxLength = 3;
    const locked = field("abc");
    locked.readOnly = true;
    for (const input of [limited, locked]) applyEdit(input, { kind: "insert", text: "d" });
    expect([limited.value, locked.value]).toEqual(["abc", "abc"]);
  });

  it("reaches a controlled field's change handler", async () => {
    const changed = vi.fn();
    function Controlled() {
      const [value, setValue] = useState("fourth_token_");
      return (
        <input
          value={value}
          onChange={(event) => {
            changed(event.target.value);
            setValue(event.target.value);
          }}
        />
      );
    }
    const container = document.createElement("div");
    document.body.append(container);
    let root: Root | undefined;
    await act(async () => {
      root = createRoot(container);
      root.render(<Controlled />);
    });
    const input = container.querySelector("input")!;
    await act(async () => applyEdit(input, { kind: "insert", text: "x" }));
    expect(changed).toHaveBeenCalledWith("fourth_token_x");
    expect(input.value).toBe("fourth_token_x");
    await act(async () => root?.unmount());
  });
});
