// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import { isBusy } from "../../src/core/busy";
import type { JsonBodySelection } from "../../src/core/workspace";
import { JsonBodyEditor, type JsonBodyValue } from "../../src/request/jsonEditor/JsonBodyEditor";
import { largeJsonBody, largeBodyRecords } from "../../bench/largeJsonBody";
import { fire, mount, pointer, press, type, useComponentTests } from "../support/dom";

useComponentTests();

// The editor over a request body that takes every update, as the request editor does; `dynamic`
// stands for the dynamic values dialog.
function renderEditor(body: string, selection?: JsonBodySelection) {
  let request: JsonBodyValue = { body, jsonBodySelection: selection };
  const updates: JsonBodyValue[] = [];
  const dynamic = vi.fn<(text: string, insert: (reference: string) => void) => void>();
  const node = () => (
    <JsonBodyEditor
      body={request.body}
      selection={request.jsonBodySelection}
      onChange={(update) => {
        request = update(request);
        updates.push(request);
        mounted.render(node());
      }}
      onDynamicValue={dynamic}
    />
  );
  const mounted = mount(node());
  return {
    get request() {
      return request;
    },
    updates,
    dynamic,
    // A body from outside: another request, an import.
    replace(next: JsonBodyValue) {
      request = next;
      mounted.render(node());
    },
  };
}

const button = (name: string) =>
  [...document.querySelectorAll<HTMLButtonElement>("button")].find(
    (candidate) => candidate.textContent === name || candidate.title === name,
  )!;
const field = <T extends HTMLElement = HTMLInputElement>(label: string) =>
  document.querySelector<T>(`[aria-label="${label}"]`)!;
const click = (element: HTMLElement) => fire(element, pointer("click"));
const openTable = () => click(button(" Tablo / Ağaç"));
const labels = () =>
  [...document.querySelectorAll<HTMLElement>(".json-row")].map((row) => {
    const key = row.querySelector<HTMLInputElement>(".json-key-field");
    return key ? key.value : row.querySelector(".json-index")!.textContent;
  });
function choose(select: HTMLSelectElement, value: string) {
  type(select as unknown as HTMLInputElement, value);
  fire(select, new Event("change", { bubbles: true }));
}

describe("the text view", () => {
  it("is where the editor starts, and typing hands out the text", () => {
    const editor = renderEditor('{"a":1}');
    const text = field<HTMLTextAreaElement>("İstek gövdesi");
    expect(text.value).toBe('{"a":1}');
    type(text, '{"a":2}');
    expect(editor.request.body).toBe('{"a":2}');
    expect(text.value).toBe('{"a":2}');
  });

  it("keeps an unchecked member unchecked when its value is edited as text", () => {
    const editor = renderEditor('{"a":1,"b":2}');
    openTable();
    click(field("b alanını gönder"));
    click(button(" Metin"));
    expect(document.body.textContent).toContain("Gönderime kapalı alanlar metinde saklanır");
    const text = field<HTMLTextAreaElement>("İstek gövdesi");
    type(text, text.value.replace("2", "20"));
    openTable();
    expect(field("b alanını gönder").checked).toBe(false);
    expect(editor.request.jsonBodySelection?.disabled).toEqual([[1]]);
  });

  it("shows the parse message when the table cannot open, and clears it on typing", () => {
    renderEditor('{"a":');
    openTable();
    expect(document.querySelector('[role="alert"]')!.textContent).toBe(
      "Geçerli JSON gerekli · 6. karakter. Metniniz korunuyor.",
    );
    expect(document.querySelector(".json-table")).toBeNull();
    type(field<HTMLTextAreaElement>("İstek gövdesi"), '{"a":1}');
    expect(document.querySelector('[role="alert"]')).toBeNull();
  });

  it("formats the body in two-space layout", () => {
    const editor = renderEditor('{"a":[1,2]}');
    click(button("Biçimlendir"));
    expect(editor.request.body).toBe('{\n  "a": [\n    1,\n    2\n  ]\n}');
  });
});

describe("the table view", () => {
  it("writes {} at once when opened on an empty body", () => {
    const editor = renderEditor("");
    openTable();
    expect(editor.request.body).toBe("{}");
    expect(labels()).toEqual(["Kök"]);
  });

  it("shows a row per node with its label, type and value", () => {
    renderEditor('{"name":"a\\nb","tags":["x"],"n":1.50,"ok":true,"none":null}');
    openTable();
    expect(labels()).toEqual(["Kök", "name", "tags", "[0]", "n", "ok", "none"]);
    expect(field<HTMLTextAreaElement>("name değeri").rows).toBe(2);
    expect(field("tags[0] değeri").value).toBe("x");
    expect(field("n değeri").value).toBe("1.50");
    expect(field<HTMLSelectElement>("ok değeri").value).toBe("true");
    expect(field<HTMLSelectElement>("none türü").value).toBe("null");
    expect(document.querySelector('[data-row-key=""] .json-count')!.textContent).toBe("5 alan");
    const tagsCount = field("tags anahtarı").closest("tr")!.querySelector(".json-count")!;
    expect(tagsCount.textContent).toBe("1 öğe");
  });

  it("keeps a number typed wrong in the body while showing why, and clears it once fixed", () => {
    const editor = renderEditor('{"n":1}');
    openTable();
    type(field("n değeri"), "1e");
    expect(document.querySelector('[role="alert"]')!.textContent).toBe(
      "Geçerli bir JSON sayısı girin.",
    );
    expect(editor.request.body).toBe('{\n  "n": 1e\n}');
    expect(isBusy()).toBe(true);
    expect(button("Biçimlendir").disabled).toBe(true);
    expect(document.querySelector<HTMLButtonElement>(".json-drag-handle")!.disabled).toBe(true);
    type(field("n değeri"), "1e3");
    expect(document.querySelector('[role="alert"]')).toBeNull();
    expect(editor.request.body).toBe('{\n  "n": 1e3\n}');
    expect(isBusy()).toBe(false);
  });

  it("adds yeni_alan, yeni_alan_2 and yeni_alan_3 to an empty object", () => {
    const editor = renderEditor("{}");
    openTable();
    for (let i = 0; i < 3; i += 1) click(button("Kök içine ekle"));
    expect(labels()).toEqual(["Kök", "yeni_alan", "yeni_alan_2", "yeni_alan_3"]);
    expect(editor.request.body).toBe(
      '{\n  "yeni_alan": "",\n  "yeni_alan_2": "",\n  "yeni_alan_3": ""\n}',
    );
  });

  it("unfolds a folded container when a child is added to it", () => {
    renderEditor('{"o":{"x":1}}');
    openTable();
    click(button("o daralt"));
    expect(labels()).toEqual(["Kök", "o"]);
    click(button("o içine ekle"));
    expect(labels()).toEqual(["Kök", "o", "x", "yeni_alan"]);
  });

  it("gives a string changed to Number the value 0", () => {
    const editor = renderEditor('{"s":"abc"}');
    openTable();
    choose(field<HTMLSelectElement>("s türü"), "number");
    expect(field("s değeri").value).toBe("0");
    expect(editor.request.body).toBe('{\n  "s": 0\n}');
  });

  it.each([
    ["refused", false, '{"o":{"x":1}}', "object"],
    ["accepted", true, '{\n  "o": []\n}', "array"],
  ])(
    "asks before a type change drops children, and keeps them when %s",
    (_, answer, body, kind) => {
      const confirm = vi.spyOn(window, "confirm").mockReturnValue(answer);
      const editor = renderEditor('{"o":{"x":1}}');
      openTable();
      choose(field<HTMLSelectElement>("o türü"), "array");
      expect(confirm).toHaveBeenCalledWith(
        "Türü değiştirmek bu alanın alt öğelerini kaldırır. Devam edilsin mi?",
      );
      expect(editor.request.body).toBe(body);
      expect(field<HTMLSelectElement>("o türü").value).toBe(kind);
    },
  );

  it("changes an empty container's type without asking", () => {
    const confirm = vi.spyOn(window, "confirm");
    renderEditor('{"o":{}}');
    openTable();
    choose(field<HTMLSelectElement>("o türü"), "string");
    expect(confirm).not.toHaveBeenCalled();
  });

  it("undoes and redoes edits, disabling each button when its stack is empty", () => {
    const editor = renderEditor('{"a":"x"}');
    openTable();
    expect(button("Geri al").disabled).toBe(true);
    type(field("a değeri"), "y");
    type(field("a değeri"), "z");
    click(button("Geri al"));
    expect(field("a değeri").value).toBe("y");
    expect(editor.request.body).toBe('{\n  "a": "y"\n}');
    click(button("Yinele"));
    expect(field("a değeri").value).toBe("z");
    expect(button("Yinele").disabled).toBe(true);
  });

  it("greys out the members under an unchecked one and disables their boxes", () => {
    const editor = renderEditor('{"o":{"x":1}}');
    openTable();
    click(field("o alanını gönder"));
    const inner = field("x alanını gönder");
    expect(inner.disabled).toBe(true);
    expect(inner.title).toBe("Üst alan gönderime kapalı");
    expect(inner.closest("tr")!.classList.contains("excluded")).toBe(true);
    expect(editor.request.jsonBodySelection!.disabled).toEqual([[0]]);
  });

  it("exchanges a member with its neighbour on Alt+arrows and keeps the focus on its handle", () => {
    const editor = renderEditor('{"a":1,"b":2}');
    openTable();
    const handle = () => field<HTMLButtonElement>("b sırala");
    press(handle(), "ArrowUp", { altKey: true });
    expect(labels()).toEqual(["Kök", "b", "a"]);
    expect(editor.request.body).toBe('{\n  "b": 2,\n  "a": 1\n}');
    expect(document.activeElement).toBe(handle());
    press(handle(), "ArrowUp");
    expect(labels()).toEqual(["Kök", "b", "a"]);
  });

  it("moves the focus to the next value field on Enter, and not on Shift+Enter", () => {
    renderEditor('{"a":"x","o":{"b":true,"c":2}}');
    openTable();
    const first = field("a değeri");
    first.focus();
    expect(press(first, "Enter", { shiftKey: true }).defaultPrevented).toBe(false);
    expect(document.activeElement).toBe(first);
    expect(press(first, "Enter").defaultPrevented).toBe(true);
    expect(document.activeElement).toBe(field("c değeri"));
  });

  it("deletes a member with its row button", () => {
    const editor = renderEditor('{"a":1,"b":[true]}');
    openTable();
    click(button("b[0] sil"));
    expect(editor.request.body).toBe('{\n  "a": 1,\n  "b": []\n}');
  });

  it("puts a dynamic value reference in place of a string's text", () => {
    const editor = renderEditor('{"sig":"old"}');
    openTable();
    click(button("sig için dinamik değer"));
    const [text, insert] = editor.dynamic.mock.calls[0];
    expect(text).toBe("old");
    insert("{{dynamic.sig}}");
    expect(field("sig değeri").value).toBe("{{dynamic.sig}}");
    expect(editor.request.body).toBe('{\n  "sig": "{{dynamic.sig}}"\n}');
  });

  it("returns to the text view when a body comes from outside", () => {
    const editor = renderEditor('{"a":1}');
    openTable();
    type(field("a değeri"), "2");
    editor.replace({ body: "[3]" });
    expect(document.querySelector(".json-table")).toBeNull();
    expect(field<HTMLTextAreaElement>("İstek gövdesi").value).toBe("[3]");
    openTable();
    expect(button("Geri al").disabled).toBe(true);
  });
});

describe("a body at the table's limits", () => {
  it("draws only the rows near the visible band, with spacers for the rest", () => {
    renderEditor(largeJsonBody());
    openTable();
    const drawn = document.querySelectorAll(".json-row").length;
    expect(drawn).toBeGreaterThan(20);
    expect(drawn).toBeLessThan(100);
    const spacer = document.querySelector<HTMLElement>(
      'tbody > tr[aria-hidden="true"]:last-child',
    )!;
    // Every record is a row of 34 px and six more rows, the note's two lines 18 px higher.
    const total = 34 * 2 + largeBodyRecords * (7 * 34 + 18);
    const drawnHeight = [...document.querySelectorAll<HTMLElement>(".json-row")].reduce(
      (sum, row) => sum + parseFloat(row.style.height),
      0,
    );
    expect(drawnHeight + parseFloat(spacer.style.height)).toBe(total);
  });
});

describe("the row menu", () => {
  const openMenu = (label: string) =>
    fire(field(`${label} anahtarı`).closest("tr")!, pointer("contextmenu"));
  const item = (name: string) =>
    [...document.querySelectorAll<HTMLButtonElement>('[role="menuitem"]')].find(
      (candidate) => candidate.textContent === name,
    )!;

  it("excludes, moves and deletes members", () => {
    const editor = renderEditor('{"a":1,"b":2,"c":3}');
    openTable();
    openMenu("b");
    click(item("Gönderimden çıkar"));
    expect(editor.request.jsonBodySelection!.disabled).toEqual([[1]]);
    openMenu("b");
    expect(item("Gönderime dahil et")).toBeDefined();
    click(item("Aşağı taşı"));
    expect(labels()).toEqual(["Kök", "a", "c", "b"]);
    openMenu("a");
    expect(item("Yukarı taşı").disabled).toBe(true);
    click(item("Alanı sil"));
    expect(labels()).toEqual(["Kök", "c", "b"]);
  });

  it("folds a container and keeps only folding while a value is invalid", () => {
    renderEditor('{"o":{"x":1},"n":1}');
    openTable();
    type(field("n değeri"), "-");
    openMenu("o");
    expect(item("İçine alan ekle").disabled).toBe(true);
    expect(item("Alanı sil").disabled).toBe(true);
    click(item("Daralt"));
    expect(labels()).toEqual(["Kök", "o", "n"]);
  });
});

describe("a row drag", () => {
  // Rows 34 px high from y = 0 in document order; the element under a point is the row there.
  function layOut() {
    const rows = () => [...document.querySelectorAll<HTMLElement>(".json-row")];
    rows().forEach((row, index) => {
      row.getBoundingClientRect = () => new DOMRect(0, index * 34, 600, 34);
    });
    document.elementFromPoint = (_x: number, y: number) => rows()[Math.floor(y / 34)] ?? null;
  }
  const at = ([clientX, clientY]: [number, number]) => ({ clientX, clientY, button: 0 });
  const event = (kind: string, point: [number, number]) =>
    Object.assign(pointer(kind, at(point)), { pointerId: 1, isPrimary: true });
  const drag = (label: string, path: [number, number][]) => {
    const handle = field<HTMLButtonElement>(`${label} sırala`);
    const [first, ...rest] = path;
    fire(handle, event("pointerdown", first));
    for (const point of rest) fire(handle, event("pointermove", point));
    fire(handle, event("pointerup", rest.at(-1) ?? first));
  };

  it("drops a member before or after a sibling", () => {
    const editor = renderEditor('{"a":1,"b":2,"c":3}');
    openTable();
    layOut();
    drag("a", [
      [10, 40],
      [10, 60],
      [10, 120],
    ]);
    expect(labels()).toEqual(["Kök", "b", "c", "a"]);
    expect(editor.request.body).toBe('{\n  "b": 2,\n  "c": 3,\n  "a": 1\n}');
  });

  it("changes nothing over a row of another parent, or when shorter than 6 px", () => {
    const editor = renderEditor('{"a":1,"o":{"x":2}}');
    openTable();
    layOut();
    drag("a", [
      [10, 40],
      [10, 60],
      [10, 110],
    ]);
    drag("a", [
      [10, 40],
      [13, 44],
    ]);
    expect(labels()).toEqual(["Kök", "a", "o", "x"]);
    expect(editor.updates).toEqual([]);
  });

  it("holds a draft while active, and ends without effect on Escape, which it consumes", () => {
    const editor = renderEditor('{"a":1,"b":2}');
    openTable();
    layOut();
    const handle = field<HTMLButtonElement>("a sırala");
    fire(handle, event("pointerdown", [10, 40]));
    expect(document.activeElement).toBe(handle);
    expect(isBusy()).toBe(false);
    fire(handle, event("pointermove", [10, 75]));
    expect(isBusy()).toBe(true);
    expect(handle.closest("tr")!.classList.contains("dragging")).toBe(true);
    expect(field("b anahtarı").closest("tr")!.classList.contains("drop-before")).toBe(true);
    expect(press(handle, "Escape").defaultPrevented).toBe(true);
    expect(isBusy()).toBe(false);
    fire(handle, event("pointerup", [10, 75]));
    expect(labels()).toEqual(["Kök", "a", "b"]);
    expect(editor.updates).toEqual([]);
  });
});
