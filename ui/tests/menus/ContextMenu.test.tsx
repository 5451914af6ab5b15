// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import { isBusy } from "../../src/core/busy";
import type { MenuItem } from "../../src/components/menus/actionIcons";
import { ContextMenu } from "../../src/components/menus/ContextMenu";
import { fire, mount, pointer, press, useComponentTests } from "../support/dom";

useComponentTests();

const items: MenuItem[] = [
  { action: "open", label: "Aç" },
  { action: "rename", label: "Yeniden adlandır", disabled: true },
  { action: "duplicate", label: "Çoğalt" },
  { action: "delete", label: "Sil", separator: true },
];

function open(props: Partial<Parameters<typeof ContextMenu>[0]> = {}) {
  const onAction = vi.fn();
  const onClose = vi.fn();
  const mounted = mount(
    <ContextMenu
      x={100}
      y={120}
      title="Kullanıcılar"
      items={items}
      onAction={onAction}
      onClose={onClose}
      {...props}
    />,
  );
  const menu = document.querySelector<HTMLElement>('[role="menu"]')!;
  return { menu, onAction, onClose, close: () => mounted.render(null) };
}

const focusedLabel = () => document.activeElement?.textContent;

describe("ContextMenu", () => {
  it("is drawn at the end of the body with its title, separators and item classes", () => {
    const { menu } = open();
    expect(document.body.lastElementChild).toBe(menu);
    expect(menu.className).toBe("tree-context-menu");
    expect(menu.getAttribute("aria-label")).toBe("Kullanıcılar işlemleri");
    expect(menu.querySelector(".context-menu-title")?.textContent).toBe("Kullanıcılar");
    const children = [...menu.children].map(
      (child) => child.getAttribute("role") ?? child.className,
    );
    expect(children).toEqual([
      "context-menu-title",
      "menuitem",
      "menuitem",
      "menuitem",
      "separator",
      "menuitem",
    ]);
    const buttons = [...menu.querySelectorAll("button")];
    expect(buttons.map((button) => button.disabled)).toEqual([false, true, false, false]);
    expect(buttons.map((button) => button.className)).toEqual(["", "", "", "destructive"]);
    expect(buttons[0].querySelector("svg")?.getAttribute("width")).toBe("15");
  });

  it("moves into the window with an 8 px margin once measured", () => {
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockReturnValue(
      DOMRect.fromRect({ width: 240, height: 200 }),
    );
    const { menu } = open({ x: 1020, y: 760 });
    expect([menu.style.left, menu.style.top]).toEqual([`${1024 - 248}px`, `${768 - 208}px`]);
  });

  it("focuses the first enabled item and moves over enabled items, wrapping", () => {
    const { menu } = open({
      items: [{ action: "pin", label: "Sabitle", disabled: true }, ...items],
    });
    expect(focusedLabel()).toBe("Aç");
    press(menu, "ArrowUp");
    expect(focusedLabel()).toBe("Sil");
    press(menu, "ArrowDown");
    expect(focusedLabel()).toBe("Aç");
    press(menu, "ArrowDown");
    expect(focusedLabel()).toBe("Çoğalt");
    press(menu, "End");
    expect(focusedLabel()).toBe("Sil");
    press(menu, "Home");
    expect(focusedLabel()).toBe("Aç");
  });

  it.each(["Escape", "Tab"])("closes on %s, keeping the key from the elements around it", (key) => {
    const { menu, onClose } = open();
    const outer = vi.fn();
    window.addEventListener("keydown", outer);
    const event = press(document.activeElement!, key);
    window.removeEventListener("keydown", outer);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(event.defaultPrevented).toBe(true);
    expect(outer).not.toHaveBeenCalled();
    expect(menu.isConnected).toBe(true);
  });

  it("closes first, then reports the clicked action", () => {
    const calls: string[] = [];
    const { menu } = open({
      onClose: () => calls.push("close"),
      onAction: (action) => calls.push(action),
    });
    fire(menu.querySelectorAll("button")[2], pointer("click"));
    expect(calls).toEqual(["close", "duplicate"]);
  });

  it("keeps its clicks from the component around it", () => {
    const outer = vi.fn();
    mount(
      <div onClick={outer}>
        <ContextMenu x={0} y={0} title="T" items={items} onAction={() => {}} onClose={() => {}} />
      </div>,
    );
    fire(document.querySelector('[role="menuitem"]')!, pointer("click"));
    expect(outer).not.toHaveBeenCalled();
  });

  it.each([
    ["a pointer press outside", () => fire(document.body, pointer("pointerdown")), 1],
    ["a wheel outside", () => fire(document.body, new WheelEvent("wheel", { bubbles: true })), 1],
    ["a window resize", () => fire(window, new Event("resize")), 1],
    ["the window losing focus", () => fire(window, new Event("blur")), 1],
    [
      "a pointer press inside",
      () => fire(document.querySelector('[role="menuitem"]')!, pointer("pointerdown")),
      0,
    ],
    [
      "a wheel inside",
      () =>
        fire(document.querySelector('[role="menu"]')!, new WheelEvent("wheel", { bubbles: true })),
      0,
    ],
  ])("closes on %s: %d", (_, act, times) => {
    const { onClose } = open();
    act();
    expect(onClose).toHaveBeenCalledTimes(times);
  });

  it("keeps the platform menu away from a right click on itself", () => {
    const { menu } = open();
    const event = fire(menu.querySelector("button")!, pointer("contextmenu"));
    expect(event.defaultPrevented).toBe(true);
  });

  it("holds a draft while open", () => {
    const { close } = open();
    expect(isBusy()).toBe(true);
    close();
    expect(isBusy()).toBe(false);
  });

  it("gives the focus back to the element that had it when it closes with the focus inside", () => {
    const field = document.createElement("input");
    document.body.append(field);
    field.focus();
    const { close } = open();
    expect(document.activeElement).not.toBe(field);
    close();
    expect(document.activeElement).toBe(field);
  });

  it("leaves the focus alone when it had moved out of the menu", () => {
    const field = document.createElement("input");
    const other = document.createElement("input");
    document.body.append(field, other);
    field.focus();
    const { close } = open();
    other.focus();
    close();
    expect(document.activeElement).toBe(other);
  });
});
