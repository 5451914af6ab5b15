// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import type { MenuItem } from "../../src/components/menus/actionIcons";
import { isTextTarget } from "../../src/components/menus/isTextTarget";
import { TextContextMenu } from "../../src/components/menus/TextContextMenu";
import { useContextMenu } from "../../src/components/menus/useContextMenu";
import { fire, mount, pointer, press, useComponentTests } from "../support/dom";

useComponentTests();

describe("isTextTarget", () => {
  it.each([
    ["<textarea></textarea>", true],
    ["<input>", true],
    ['<input type="password">', true],
    ['<input type="number">', true],
    ['<input type="checkbox">', false],
    ['<input type="radio">', false],
    ['<input type="button">', false],
    ['<div contenteditable="true"><b>x</b></div>', true],
    ['<div contenteditable="false"><b>x</b></div>', false],
    ["<button>x</button>", false],
    ["<p><span>x</span></p>", false],
  ])("%s: %s", (html, expected) => {
    document.body.innerHTML = html;
    const deepest = document.body.querySelector("b") ?? document.body.firstElementChild;
    expect(isTextTarget(deepest)).toBe(expected);
  });

  it("is false for targets that are not elements", () => {
    expect(isTextTarget(window)).toBe(false);
    expect(isTextTarget(null)).toBe(false);
  });
});

function Row({ items }: { items: MenuItem[] }) {
  const { bind, menu } = useContextMenu();
  return (
    <>
      <div className="row" tabIndex={0} {...bind("Satır", items)}>
        <span className="name">users</span>
        <input className="cell" defaultValue="abc" />
      </div>
      {menu}
    </>
  );
}

function renderRow() {
  const onOpen = vi.fn();
  const onDelete = vi.fn();
  const items: MenuItem[] = [
    { action: "open", label: "Aç", onSelect: onOpen },
    { action: "delete", label: "Sil", onSelect: onDelete },
  ];
  mount(
    <>
      <Row items={items} />
      <TextContextMenu />
    </>,
  );
  const row = document.querySelector<HTMLElement>(".row")!;
  return { row, onOpen, onDelete };
}

const menuTitle = () => document.querySelector(".context-menu-title")?.textContent;
const menuBox = () => {
  const menu = document.querySelector<HTMLElement>('[role="menu"]')!;
  return [menu.style.left, menu.style.top];
};

describe("useContextMenu", () => {
  it("opens the bound element's menu at the pointer, focusing the element", () => {
    const { row } = renderRow();
    const event = fire(
      row.querySelector(".name")!,
      pointer("contextmenu", { clientX: 40, clientY: 50 }),
    );
    expect(event.defaultPrevented).toBe(true);
    expect(menuTitle()).toBe("Satır");
    expect(menuBox()).toEqual(["40px", "50px"]);
    expect(row.getAttribute("aria-haspopup")).toBe("menu");
  });

  it("runs the chosen item's own action", () => {
    const { row, onOpen, onDelete } = renderRow();
    fire(row, pointer("contextmenu"));
    fire(document.querySelector(".destructive")!, pointer("click"));
    expect(onDelete).toHaveBeenCalledTimes(1);
    expect(onOpen).not.toHaveBeenCalled();
    expect(document.querySelector('[role="menu"]')).toBeNull();
  });

  it("leaves a right click in a text field of the row to the text menu", () => {
    const { row } = renderRow();
    fire(row.querySelector(".cell")!, pointer("contextmenu"));
    expect(menuTitle()).toBe("Metin");
  });

  it("ignores a right click whose default was already prevented", () => {
    const { row } = renderRow();
    const name = row.querySelector(".name")!;
    name.addEventListener("contextmenu", (event) => event.preventDefault());
    fire(name, pointer("contextmenu"));
    expect(menuTitle()).toBeUndefined();
  });

  it.each([
    ["ContextMenu", {}],
    ["F10", { shiftKey: true }],
  ])("opens with %s under the element's left edge", (key, init) => {
    const { row } = renderRow();
    vi.spyOn(row, "getBoundingClientRect").mockReturnValue(
      DOMRect.fromRect({ x: 30, y: 200, width: 300, height: 24 }),
    );
    row.focus();
    const event = press(row, key, init);
    expect(event.defaultPrevented).toBe(true);
    expect(menuTitle()).toBe("Satır");
    expect(menuBox()).toEqual(["40px", "224px"]);
  });

  it("leaves F10 without Shift and menu keys in text fields alone", () => {
    const { row } = renderRow();
    press(row, "F10");
    expect(menuTitle()).toBeUndefined();
    press(row.querySelector(".cell")!, "ContextMenu");
    expect(menuTitle()).toBe("Metin");
  });
});

describe("TextContextMenu", () => {
  function renderPage(html: string) {
    mount(<TextContextMenu />);
    const page = document.createElement("section");
    page.innerHTML = html;
    document.body.append(page);
    return page;
  }

  it("keeps the platform menu away from plain text and opens nothing", () => {
    const page = renderPage("<p>Düz metin</p>");
    const event = fire(page.querySelector("p")!, pointer("contextmenu"));
    expect(event.defaultPrevented).toBe(true);
    expect(document.querySelector('[role="menu"]')).toBeNull();
  });

  it("opens the text menu of a field at the pointer", () => {
    const page = renderPage('<input value="abc">');
    fire(page.querySelector("input")!, pointer("contextmenu", { clientX: 70, clientY: 80 }));
    expect(menuTitle()).toBe("Metin");
    expect(menuBox()).toEqual(["70px", "80px"]);
    const labels = [...document.querySelectorAll('[role="menuitem"]')].map((b) => b.textContent);
    expect(labels).toEqual(["Kopyala", "Kes", "Yapıştır", "Tümünü seç"]);
  });

  it("opens with the menu key at the field's left and bottom edge", () => {
    const page = renderPage("<textarea>abc</textarea>");
    const area = page.querySelector("textarea")!;
    vi.spyOn(area, "getBoundingClientRect").mockReturnValue(
      DOMRect.fromRect({ x: 12, y: 300, width: 200, height: 60 }),
    );
    const event = press(area, "F10", { shiftKey: true });
    expect(event.defaultPrevented).toBe(true);
    expect(menuBox()).toEqual(["12px", "360px"]);
  });

  it("replaces a text menu still open by the next one", () => {
    const page = renderPage('<input id="a" value="a"><input id="b" readonly value="b">');
    fire(page.querySelector("#a")!, pointer("contextmenu"));
    fire(page.querySelector("#b")!, pointer("contextmenu"));
    expect(document.querySelectorAll('[role="menu"]')).toHaveLength(1);
    expect(document.querySelectorAll('[role="menuitem"]')).toHaveLength(2);
  });

  it("shows a failed action in a box that stays until closed", () => {
    // jsdom has no clipboard interface.
    expect(navigator.clipboard).toBeUndefined();
    const page = renderPage('<input value="abc">');
    const input = page.querySelector("input")!;
    input.setSelectionRange(0, 3);
    fire(input, pointer("contextmenu"));
    fire(document.querySelector('[role="menuitem"]')!, pointer("click"));
    const alert = document.querySelector(".context-action-error")!;
    expect(alert.getAttribute("role")).toBe("alert");
    expect(alert.textContent).toContain(
      "Bu alanda işlem uygulanamadı. Klavye kısayolunu kullanabilirsin.",
    );
    fire(alert.querySelector("button")!, pointer("click"));
    expect(document.querySelector(".context-action-error")).toBeNull();
  });
});
