import { describe, expect, it } from "vitest";
import { shortcutFor, type KeyPress, type Page } from "../src/app/frame/shortcuts";

const key = (k: string, modifiers: Partial<KeyPress> = {}): KeyPress => ({
  key: k,
  ctrlKey: false,
  metaKey: false,
  defaultPrevented: false,
  ...modifiers,
});

describe("window shortcuts", () => {
  it.each<[string, KeyPress, Page, ReturnType<typeof shortcutFor>]>([
    ["Ctrl+K", key("k", { ctrlKey: true }), "history", { action: "palette", prevent: true }],
    [
      "Cmd+K in capitals",
      key("K", { metaKey: true }),
      "flows",
      { action: "palette", prevent: true },
    ],
    [
      "Ctrl+W on the requests page",
      key("w", { ctrlKey: true }),
      "requests",
      { action: "closeTab", prevent: true },
    ],
    ["Ctrl+W elsewhere", key("W", { ctrlKey: true }), "history", null],
    ["Ctrl+,", key(",", { ctrlKey: true }), "settings", { action: "settings", prevent: true }],
    [
      "Ctrl+Enter on the requests page",
      key("Enter", { ctrlKey: true }),
      "requests",
      { action: "send", prevent: true },
    ],
    [
      "Ctrl+Enter on Settings is swallowed",
      key("Enter", { metaKey: true }),
      "settings",
      { action: null, prevent: true },
    ],
    ["Ctrl+i", key("i", { ctrlKey: true }), "requests", { action: "import", prevent: true }],
    ["Ctrl+Shift+I", key("I", { ctrlKey: true }), "requests", null],
    ["Escape", key("Escape"), "requests", { action: "closeDialog", prevent: false }],
    ["Escape on Settings", key("Escape"), "settings", null],
    ["K without a modifier", key("k"), "requests", null],
    [
      "a key an inner element handled",
      key("k", { ctrlKey: true, defaultPrevented: true }),
      "requests",
      null,
    ],
  ])("%s", (_, press, page, expected) => {
    expect(shortcutFor(press, page)).toEqual(expected);
  });
});
