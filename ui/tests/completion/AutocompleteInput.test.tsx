// @vitest-environment jsdom
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { AutocompleteInput } from "../../src/components/completion/AutocompleteInput";
import type { VariableSuggestion } from "../../src/components/completion/completions";
import { SuggestionsProvider } from "../../src/components/completion/VariableSuggestions";
import { fire, mount, nextFrame, pointer, press, type, useComponentTests } from "../support/dom";

useComponentTests();

const variables: VariableSuggestion[] = [
  { key: "token", secret: true },
  { key: "total", secret: false },
  { key: "host", secret: false },
];

// A controlled field inside a dialog that closes on Escape, as the editors use it.
function Editor(props: {
  initial?: string;
  headers?: boolean;
  multiline?: boolean;
  onKeyDown?: () => void;
  onDialogKey?: (key: string) => void;
  list?: VariableSuggestion[];
}) {
  const [value, setValue] = useState(props.initial ?? "");
  const field = {
    value,
    headers: props.headers,
    "aria-label": "alan",
    onChange: (event: { target: { value: string } }) => setValue(event.target.value),
    onKeyDown: props.onKeyDown,
  };
  return (
    <SuggestionsProvider list={props.list ?? variables}>
      <div role="dialog" onKeyDown={(event) => props.onDialogKey?.(event.key)}>
        {props.multiline ? (
          <AutocompleteInput multiline {...field} />
        ) : (
          <AutocompleteInput {...field} />
        )}
        <output>{value}</output>
      </div>
    </SuggestionsProvider>
  );
}

function render(props: Parameters<typeof Editor>[0] = {}) {
  mount(<Editor {...props} />);
  const field = document.querySelector<HTMLInputElement>('[aria-label="alan"]')!;
  field.focus();
  return field;
}

const list = () => document.querySelector<HTMLElement>(".completion-menu");
const options = () =>
  [...document.querySelectorAll('[role="option"]')].map(
    (o) => o.querySelector("code")!.textContent,
  );
const active = () => document.querySelector(".completion-menu .active code")?.textContent;
const state = () => document.querySelector("output")!.textContent;

describe("AutocompleteInput", () => {
  it("lists the variables after two opening braces, at the end of the body", () => {
    const field = render();
    type(field, "Bearer {{to");
    expect(options()).toEqual(["token", "total"]);
    expect(document.body.lastElementChild).toBe(list());
    expect(list()!.getAttribute("role")).toBe("listbox");
    expect(list()!.getAttribute("aria-label")).toBe("Öneriler");
    expect(list()!.style.position).toBe("fixed");
    expect(field.getAttribute("aria-expanded")).toBe("true");
    expect(field.getAttribute("aria-controls")).toBe(list()!.id);
    expect(field.getAttribute("aria-activedescendant")).toBe(`${list()!.id}-0`);
    expect(document.querySelector(".active")?.getAttribute("aria-selected")).toBe("true");
  });

  it("marks the field as a plain combobox without text assistance", () => {
    const field = render();
    expect(field.getAttribute("role")).toBe("combobox");
    expect(field.getAttribute("aria-autocomplete")).toBe("list");
    expect(field.getAttribute("aria-expanded")).toBe("false");
    expect(field.getAttribute("spellcheck")).toBe("false");
    expect(field.getAttribute("autocomplete")).toBe("off");
    expect(field.getAttribute("autocorrect")).toBe("off");
    expect(field.getAttribute("autocapitalize")).toBe("off");
  });

  it("inserts the chosen variable so that the caller's change handler sees it", async () => {
    const field = render();
    type(field, "Bearer {{to");
    press(field, "ArrowDown");
    expect(active()).toBe("total");
    press(field, "ArrowDown");
    expect(active()).toBe("token");
    press(field, "ArrowUp");
    expect(active()).toBe("total");
    press(field, "ArrowUp");
    const enter = press(field, "Enter");
    expect(enter.defaultPrevented).toBe(true);
    expect(state()).toBe("Bearer {{token}}");
    expect(list()).toBeNull();
    field.setSelectionRange(0, 0);
    await nextFrame();
    expect(document.activeElement).toBe(field);
    expect(field.selectionStart).toBe("Bearer {{token}}".length);
  });

  it("replaces the rest of a closed reference without doubling its braces", async () => {
    const field = render({ initial: "{{toXYZ}}/a" });
    field.setSelectionRange(4, 4);
    fire(field, pointer("click"));
    expect(options()).toEqual(["token", "total"]);
    press(field, "Tab");
    expect(state()).toBe("{{token}}/a");
    await nextFrame();
    expect(field.selectionStart).toBe(9);
  });

  it("inserts an entry pressed with the mouse, keeping the focus in the field", () => {
    const field = render({ headers: true });
    type(field, "content-t");
    // Pressing the list itself (its scroll bar) neither inserts nor takes the focus.
    expect(fire(list()!, pointer("mousedown")).defaultPrevented).toBe(true);
    expect(state()).toBe("content-t");
    const entry = document.querySelector('[role="option"]')!;
    const press = fire(entry, pointer("mousedown"));
    expect(press.defaultPrevented).toBe(true);
    expect(state()).toBe("Content-Type");
    expect(list()).toBeNull();
  });

  it("offers nothing for a header name typed whole or for an empty value", () => {
    const field = render({ headers: true });
    type(field, "Content-Type");
    expect(list()).toBeNull();
    type(field, "");
    expect(list()).toBeNull();
  });

  it("offers the variables of the latest list, read when it completes", () => {
    const page = mount(
      <SuggestionsProvider list={variables}>
        <AutocompleteInput aria-label="alan" />
      </SuggestionsProvider>,
    );
    page.render(
      <SuggestionsProvider list={[...variables, { key: "tomorrow", secret: false }]}>
        <AutocompleteInput aria-label="alan" />
      </SuggestionsProvider>,
    );
    const field = document.querySelector<HTMLInputElement>('[aria-label="alan"]')!;
    field.focus();
    type(field, "{{to");
    expect(options()).toEqual(["token", "total", "tomorrow"]);
  });

  it("shows at most 30 variables", () => {
    const many = Array.from({ length: 50 }, (_, i) => ({ key: `v${i}`, secret: false }));
    const field = render({ list: many });
    type(field, "{{v");
    expect(options()).toHaveLength(30);
  });

  it("closes only the list on Escape inside a dialog; the next Escape reaches the dialog", () => {
    const dialogKeys: string[] = [];
    const onKeyDown = vi.fn();
    const windowKeys = vi.fn();
    const field = render({ onDialogKey: (key) => dialogKeys.push(key), onKeyDown });
    window.addEventListener("keydown", windowKeys);
    type(field, "{{");
    const first = press(field, "Escape");
    expect(first.defaultPrevented).toBe(true);
    expect(list()).toBeNull();
    expect(dialogKeys).toEqual([]);
    expect(onKeyDown).not.toHaveBeenCalled();
    expect(windowKeys).not.toHaveBeenCalled();
    const second = press(field, "Escape");
    window.removeEventListener("keydown", windowKeys);
    expect(second.defaultPrevented).toBe(false);
    expect(dialogKeys).toEqual(["Escape"]);
    expect(onKeyDown).toHaveBeenCalledTimes(1);
    expect(windowKeys).toHaveBeenCalledTimes(1);
  });

  it("passes every other key, and every key during a composition, to the caller", () => {
    const onKeyDown = vi.fn();
    const field = render({ onKeyDown });
    type(field, "{{");
    press(field, "a");
    press(field, "Enter", { isComposing: true });
    expect(onKeyDown).toHaveBeenCalledTimes(2);
    expect(list()).not.toBeNull();
    expect(state()).toBe("{{");
  });

  it("does not refresh when the caret moves by keyboard", () => {
    const field = render();
    type(field, "{{to");
    press(field, "Escape");
    field.setSelectionRange(1, 1);
    press(field, "ArrowLeft");
    expect(list()).toBeNull();
  });

  it.each([
    [
      "the field losing the focus",
      () => fire(document.querySelector("input")!, new FocusEvent("focusout", { bubbles: true })),
      true,
    ],
    ["a window resize", () => fire(window, new Event("resize")), true],
    ["a scroll elsewhere", () => fire(document, new Event("scroll")), true],
    [
      "a scroll in the field",
      () => fire(document.querySelector("input")!, new Event("scroll")),
      false,
    ],
    ["a scroll in the list", () => fire(list()!, new Event("scroll")), false],
  ])("closes the list on %s: %s", (_, act, closes) => {
    const field = render();
    type(field, "{{");
    act();
    expect(list() === null).toBe(closes);
  });

  it("places the list under the field, held inside the window", () => {
    const field = render();
    vi.spyOn(field, "getBoundingClientRect").mockReturnValue(
      DOMRect.fromRect({ x: 900, y: 100, width: 400, height: 30 }),
    );
    type(field, "{{");
    expect([list()!.style.left, list()!.style.top, list()!.style.width]).toEqual([
      `${1024 - 360 - 8}px`,
      "134px",
      "360px",
    ]);
  });

  it("renders a multi-line field that completes the same way", () => {
    render({ multiline: true });
    const area = document.querySelector("textarea")!;
    expect(area.getAttribute("role")).toBeNull();
    type(area, "line\n{{ho");
    expect(options()).toEqual(["host"]);
    press(area, "Enter");
    expect(state()).toBe("line\n{{host}}");
  });
});
