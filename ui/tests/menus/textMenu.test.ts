// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import {
  clipboardRefused,
  failedAtOnce,
  pasteIntoFocusedField,
  replaceSelection,
  textMenuItems,
  type NativeTextReader,
  type TextClipboard,
} from "../../src/components/menus/textMenu";
import type { MenuItem } from "../../src/components/menus/actionIcons";

beforeEach(() => setInterfaceLanguage("tr"));
afterEach(() => {
  document.body.replaceChildren();
  document.getSelection()?.removeAllRanges();
});

function field(html: string, select?: [number, number]) {
  document.body.innerHTML = html;
  const element = document.body.firstElementChild as HTMLInputElement | HTMLTextAreaElement;
  if (select) element.setSelectionRange(...select);
  return element;
}

function fakeClipboard(text = "pano") {
  const written: string[] = [];
  const clipboard = {
    writeText: vi.fn(async (value: string) => {
      written.push(value);
    }),
    readText: vi.fn(async () => text),
  };
  return { clipboard, written };
}

function build(
  target: EventTarget | null,
  clipboard: TextClipboard | "none" = fakeClipboard().clipboard,
  readNativeText?: NativeTextReader,
) {
  const report = vi.fn();
  const items = textMenuItems(target, {
    document,
    clipboard: clipboard === "none" ? undefined : clipboard,
    readNativeText,
    report,
  });
  return { items, report };
}

const shape = (items: MenuItem[]) =>
  items.map((item) =>
    [item.action, item.label, item.disabled ? "disabled" : "", item.separator ? "|" : ""].join(" "),
  );

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

const run = (items: MenuItem[], action: string) =>
  items.find((item) => item.action === action)!.onSelect!();

describe("textMenuItems: what is offered", () => {
  const editable = ["copy Kopyala  ", "cut Kes  ", "paste Yapıştır  ", "select-all Tümünü seç  |"];
  it.each([
    ['<input value="abc">', [1, 2], editable],
    ["<textarea>abc</textarea>", [0, 3], editable],
    ['<input type="search" value="abc">', [0, 1], editable],
    [
      '<input value="abc">',
      [1, 1],
      [
        "copy Kopyala disabled ",
        "cut Kes disabled ",
        "paste Yapıştır  ",
        "select-all Tümünü seç  |",
      ],
    ],
    ['<input readonly value="abc">', [0, 2], ["copy Kopyala  ", "select-all Tümünü seç  |"]],
    [
      "<textarea readonly>abc</textarea>",
      [1, 1],
      ["copy Kopyala disabled ", "select-all Tümünü seç  |"],
    ],
    ['<input disabled value="abc">', [0, 2], ["copy Kopyala  ", "select-all Tümünü seç  |"]],
    [
      '<input type="password" value="abc">',
      [0, 3],
      ["paste Yapıştır  ", "select-all Tümünü seç  |"],
    ],
    ['<input type="password" readonly value="abc">', [0, 3], ["select-all Tümünü seç  "]],
    // A field that reports no selection counts as wholly selected.
    ['<input type="number" value="12">', undefined, editable],
  ] as const)("%s selecting %j offers %j", (html, select, expected) => {
    const element = field(html, select as [number, number] | undefined);
    expect(shape(build(element).items)).toEqual(expected);
  });

  it("builds the menu of the field around the target", () => {
    document.body.innerHTML = '<label><input value="abc"></label>';
    const input = document.querySelector("input")!;
    input.setSelectionRange(0, 1);
    expect(build(input).items).toHaveLength(4);
  });

  it.each([
    '<input type="checkbox">',
    '<input type="radio">',
    '<input type="file">',
    '<input type="button" value="x">',
    '<input type="submit">',
    '<input type="range">',
    '<input type="color">',
    '<input type="hidden">',
    "<p>Düz metin</p>",
    '<div contenteditable="true">yazı</div>',
  ])("%s without selected page text offers nothing", (html) => {
    document.body.innerHTML = html;
    expect(build(document.body.firstElementChild).items).toEqual([]);
  });

  it("offers to copy selected page text outside fields", async () => {
    document.body.innerHTML = "<p>Merhaba dünya</p>";
    const paragraph = document.querySelector("p")!;
    const range = document.createRange();
    range.setStart(paragraph.firstChild!, 0);
    range.setEnd(paragraph.firstChild!, 7);
    document.getSelection()!.addRange(range);
    const { clipboard, written } = fakeClipboard();
    const { items } = build(paragraph, clipboard);
    expect(shape(items)).toEqual(["copy Seçili metni kopyala  "]);
    run(items, "copy");
    await settle();
    expect(written).toEqual(["Merhaba"]);
  });

  it("offers nothing for a target that is not an element", () => {
    expect(build(document).items).toEqual([]);
    expect(build(null).items).toEqual([]);
  });
});

describe("textMenuItems: actions", () => {
  it("copies the selected part of the value", async () => {
    const input = field('<input value="abcdef">', [1, 4]);
    const { clipboard, written } = fakeClipboard();
    run(build(input, clipboard).items, "copy");
    await settle();
    expect(written).toEqual(["bcd"]);
    expect(input.value).toBe("abcdef");
  });

  it("cuts: writes the selection, then deletes it", async () => {
    const input = field('<input value="abcdef">', [1, 4]);
    const { clipboard, written } = fakeClipboard();
    run(build(input, clipboard).items, "cut");
    expect(input.value).toBe("abcdef");
    await settle();
    expect(written).toEqual(["bcd"]);
    expect(input.value).toBe("aef");
  });

  it("keeps the selection when the clipboard refuses the cut text", async () => {
    const input = field('<input value="abcdef">', [1, 4]);
    const clipboard = {
      writeText: () => Promise.reject(new Error("denied")),
      readText: async () => "",
    };
    const { items, report } = build(input, clipboard);
    run(items, "cut");
    await settle();
    expect(input.value).toBe("abcdef");
    expect(report).toHaveBeenCalledWith(clipboardRefused);
  });

  it("pastes over the remembered selection and announces the change", async () => {
    const input = field('<input value="abcdef">', [1, 4]);
    const { clipboard } = fakeClipboard("XY");
    const { items } = build(input, clipboard);
    input.setSelectionRange(0, 0);
    const seen: string[] = [];
    input.addEventListener("input", () => seen.push(input.value));
    run(items, "paste");
    await settle();
    expect(input.value).toBe("aXYef");
    expect(seen).toEqual(["aXYef"]);
    expect(document.activeElement).toBe(input);
  });

  it("reports an action that cannot start, and one the clipboard refuses later", async () => {
    const input = field('<input value="abc">', [0, 3]);
    const missing = build(input, "none");
    run(missing.items, "copy");
    expect(missing.report).toHaveBeenCalledWith(failedAtOnce);

    const refused = build(input, {
      writeText: () => Promise.reject(new Error("denied")),
      readText: () => Promise.reject(new Error("denied")),
    });
    run(refused.items, "paste");
    await settle();
    expect(refused.report).toHaveBeenCalledWith(clipboardRefused);
  });

  // On the desktop only its own reader is asked (the engine's would hold the page while a hung
  // owner keeps the clipboard); the Browser preview has only the engine's. "-" is a reader that is
  // absent, "!" one that rejects.
  it.each([
    ["the desktop's text, not asking the engine", "XY", "N", "aNef", "desktop"],
    ["the desktop's text where the engine has no reader", "-", "N", "aNef", "desktop"],
    ["nothing, saying so, when the desktop has no text", "XY", null, "abcdef", "desktop"],
    ["nothing, saying so, when the desktop's read fails", "XY", "!", "abcdef", "desktop"],
    ["the engine's text in the Browser preview", "XY", "-", "aXYef", "engine"],
    ["nothing, saying so, in the Browser preview's empty read", "", "-", "abcdef", "engine"],
    ["nothing, saying so, in the Browser preview's failed read", "!", "-", "abcdef", "engine"],
  ] as const)("pastes %s", async (_, engine, native, value, asked) => {
    const input = field('<input value="abcdef">', [1, 4]);
    const readText = vi.fn(() =>
      engine === "!" ? Promise.reject(new Error("denied")) : Promise.resolve(engine),
    );
    const clipboard = engine === "-" ? "none" : { writeText: async () => {}, readText };
    const readNative = vi.fn(() =>
      native === "!" ? Promise.reject("Pano okunamadı") : Promise.resolve(native),
    );
    const { items, report } = build(input, clipboard, native === "-" ? undefined : readNative);
    run(items, "paste");
    await settle();
    expect(input.value).toBe(value);
    expect([readText.mock.calls.length, readNative.mock.calls.length]).toEqual(
      asked === "desktop" ? [0, 1] : [1, 0],
    );
    if (value === "abcdef") expect(report).toHaveBeenCalledWith(clipboardRefused);
    else expect(report).not.toHaveBeenCalled();
  });

  it("cannot paste at all without any reader", () => {
    const input = field('<input value="abc">', [0, 3]);
    const { items, report } = build(input, "none");
    run(items, "paste");
    expect(report).toHaveBeenCalledWith(failedAtOnce);
  });

  it("leaves a field changed while the desktop was read", async () => {
    const input = field('<input value="abcdef">', [1, 4]);
    let answer: (text: string | null) => void = () => {};
    const readNative = vi.fn(() => new Promise<string | null>((resolve) => (answer = resolve)));
    const { items, report } = build(input, fakeClipboard("").clipboard, readNative);
    run(items, "paste");
    await settle();
    expect(readNative).toHaveBeenCalled();
    input.value = "typed meanwhile";
    answer("N");
    await settle();
    expect(input.value).toBe("typed meanwhile");
    expect(report).not.toHaveBeenCalled();
  });

  it("selects the whole value", () => {
    const input = field('<input value="abc">', [1, 1]);
    run(build(input).items, "select-all");
    expect([input.selectionStart, input.selectionEnd]).toEqual([0, 3]);
    expect(document.activeElement).toBe(input);
  });
});

describe("replaceSelection", () => {
  const snapshot = { value: "abcdef", start: 1, end: 4 };

  it.each([
    ["the value changed", (input: HTMLInputElement) => (input.value = "changed")],
    ["the field left the document", (input: HTMLInputElement) => input.remove()],
    ["the field became read-only", (input: HTMLInputElement) => (input.readOnly = true)],
    ["the field became disabled", (input: HTMLInputElement) => (input.disabled = true)],
  ])("gives up when %s", (_, change) => {
    const input = field('<input value="abcdef">') as HTMLInputElement;
    const before = () => input.value;
    change(input);
    const value = before();
    const onInput = vi.fn();
    input.addEventListener("input", onInput);
    replaceSelection(document, input, snapshot, "XY");
    expect(input.value).toBe(value);
    expect(onInput).not.toHaveBeenCalled();
  });

  it("gives up when the new value would exceed the maximum length", () => {
    const input = field('<input maxlength="6" value="abcdef">');
    replaceSelection(document, input, snapshot, "WXYZ");
    expect(input.value).toBe("abcdef");
    replaceSelection(document, input, snapshot, "XYZ");
    expect(input.value).toBe("aXYZef");
  });

  it("leaves the work to the editing command when it succeeds", () => {
    const input = field('<textarea maxlength="3">abcdef</textarea>');
    const execCommand = vi.fn(() => true);
    const doc = { execCommand } as unknown as Document;
    replaceSelection(doc, input, snapshot, "XY");
    expect(execCommand).toHaveBeenCalledWith("insertText", false, "XY");
    expect([input.selectionStart, input.selectionEnd]).toEqual([1, 4]);
    expect(input.value).toBe("abcdef");
  });

  it("writes the value itself when the editing command does nothing", () => {
    const input = field("<textarea>abcdef</textarea>");
    const doc = { execCommand: () => false } as unknown as Document;
    replaceSelection(doc, input, snapshot, "XY");
    expect(input.value).toBe("aXYef");
  });
});

describe("pasteIntoFocusedField: the window's Paste", () => {
  function paste(readNativeText: NativeTextReader) {
    const report = vi.fn();
    const done = pasteIntoFocusedField({
      document,
      clipboard: fakeClipboard("engine").clipboard,
      readNativeText,
      report,
    });
    return { done, report };
  }

  it("replaces the focused field's selection with the desktop's text, once read", async () => {
    const input = field("<textarea>abcdef</textarea>", [2, 4]);
    input.focus();
    const changes = vi.fn();
    input.addEventListener("input", changes);
    let answer: (text: string | null) => void = () => {};
    const { done, report } = paste(() => new Promise((resolve) => (answer = resolve)));
    let finished = false;
    void done.then(() => (finished = true));
    await settle();
    expect(finished).toBe(false);
    answer("ğü\nx");
    await done;
    // jsdom has no editing commands: the value is written as typing writes it.
    expect(input.value).toBe("abğü\nxef");
    expect(changes).toHaveBeenCalledTimes(1);
    expect(report).not.toHaveBeenCalled();
  });

  it.each([
    ["nothing on the clipboard", async () => null],
    ["the reader gave up", async () => Promise.reject(new Error("no answer"))],
  ])("reports the clipboard unavailable when there is %s, and settles", async (_, read) => {
    const input = field('<input value="abc">', [3, 3]);
    input.focus();
    const { done, report } = paste(read as NativeTextReader);
    await done;
    expect(report).toHaveBeenCalledWith(clipboardRefused);
    expect(input.value).toBe("abc");
  });

  it.each([
    ["no field has the focus", "<button>b</button>"],
    ["the field is read-only", '<input readonly value="abc">'],
    ["the field is disabled", "<textarea disabled>abc</textarea>"],
    ["the field is a checkbox", '<input type="checkbox">'],
  ])("does nothing, without reading, when %s", async (_, html) => {
    (field(html) as HTMLElement).focus();
    const read = vi.fn(async () => "text");
    const { done, report } = paste(read);
    await done;
    expect(read).not.toHaveBeenCalled();
    expect(report).not.toHaveBeenCalled();
  });
});
