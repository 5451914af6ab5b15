// @vitest-environment jsdom
import { act, useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { RequestTabStrip } from "../src/collections/RequestTabStrip";
import { closeTab, tabAction, type TabAction } from "../src/collections/tabs";
import { setInterfaceLanguage } from "../src/core/i18n";
import type { Workspace } from "../src/core/workspace";
import { fire, mount, nextFrame, pointer, press, useComponentTests } from "./support/dom";
import { tabWorkspace } from "./support/tabWorkspace";

useComponentTests();

// The strip over a workspace kept in state, with the root's handling of its three callbacks.
function renderStrip(initial: Workspace) {
  const selected = vi.fn<(id: string) => void>();
  const closed = vi.fn<(id: string) => void>();
  const acted = vi.fn<(id: string, action: TabAction) => void>();
  let setDocument: (next: Workspace) => void = () => {};
  function Harness() {
    const [document, set] = useState(initial);
    setDocument = set;
    return (
      <RequestTabStrip
        workspace={document}
        onSelect={(id) => {
          selected(id);
          set((current) => ({ ...current, activeId: id }));
        }}
        onClose={(id) => {
          closed(id);
          set((current) => closeTab(current, id));
        }}
        onAction={(id, action) => {
          acted(id, action);
          set((current) => tabAction(current, id, action));
        }}
      />
    );
  }
  mount(<Harness />);
  return { selected, closed, acted, replace: (next: Workspace) => act(() => setDocument(next)) };
}

const tab = (id: string) => document.getElementById(`request-tab-${id}`)!;
const tabIds = () =>
  [...document.querySelectorAll('[role="tab"]')].map((t) => t.id.replace("request-tab-", ""));
const menuLabels = () =>
  [...document.querySelectorAll<HTMLButtonElement>('[role="menuitem"]')].map((item) => [
    item.textContent,
    item.disabled,
  ]);

describe("RequestTabStrip", () => {
  it("shows nothing while no tab is open", () => {
    renderStrip(tabWorkspace([], ""));
    expect(document.querySelector('[role="tablist"]')).toBeNull();
  });

  it("shows each open tab with its method, name and state", () => {
    renderStrip(tabWorkspace(["a", "b"], "b", ["a"]));
    const list = document.querySelector('[role="tablist"]')!;
    expect(list.className).toBe("request-document-tabs");
    expect(list.getAttribute("aria-label")).toBe("Açık istekler");
    expect(tabIds()).toEqual(["a", "b"]);

    const pinned = tab("a");
    expect(pinned.parentElement!.className).toBe("request-document-tab pinned");
    expect(pinned.parentElement!.getAttribute("role")).toBe("presentation");
    expect(pinned.getAttribute("aria-label")).toBe("Kullanıcılar · Sabitlenmiş");
    expect(pinned.getAttribute("aria-selected")).toBe("false");
    expect(pinned.tabIndex).toBe(-1);
    expect(pinned.querySelector(".request-tab-close")).toBeNull();
    expect(pinned.parentElement!.querySelector(".request-tab-close")).toBeNull();

    const active = tab("b");
    expect(active.parentElement!.className).toBe("request-document-tab selected");
    expect(active.getAttribute("aria-selected")).toBe("true");
    expect(active.getAttribute("aria-controls")).toBe("request-editor");
    expect(active.getAttribute("aria-haspopup")).toBe("menu");
    expect(active.tabIndex).toBe(0);
    expect(active.title).toBe("Bir / Sipariş oluştur");
    expect(active.querySelector(".method")!.className).toBe("method method-post");
    expect(active.querySelector(".request-tab-name")!.textContent).toBe("Sipariş oluştur");
    const close = active.parentElement!.querySelector<HTMLButtonElement>(".request-tab-close")!;
    expect(close.getAttribute("aria-label")).toBe("Sipariş oluştur sekmesini kapat");
    expect(close.tabIndex).toBe(0);
  });

  it("names a pinned tab and the close button in English", () => {
    setInterfaceLanguage("en");
    renderStrip(tabWorkspace(["a", "b"], "a", ["a"]));
    expect(tab("a").getAttribute("aria-label")).toBe("Kullanıcılar · Pinned");
    expect(document.querySelector(".request-tab-close")!.getAttribute("aria-label")).toBe(
      "Close the Sipariş oluştur tab",
    );
  });

  it("selects a tab on click and closes one with its button", () => {
    const { selected, closed } = renderStrip(tabWorkspace(["a", "b", "c"], "b"));
    fire(tab("c"), pointer("click"));
    expect(selected).toHaveBeenCalledWith("c");
    fire(tab("c").parentElement!.querySelector(".request-tab-close")!, pointer("click"));
    expect(closed).toHaveBeenCalledWith("c");
    expect(tabIds()).toEqual(["a", "b"]);
    expect(tab("b").getAttribute("aria-selected")).toBe("true");
  });

  it.each<[string, string, string]>([
    ["ArrowRight", "a", "b"],
    ["ArrowRight", "c", "a"],
    ["ArrowLeft", "b", "a"],
    ["ArrowLeft", "a", "c"],
    ["Home", "c", "a"],
    ["End", "a", "c"],
  ])("%s on %s selects %s and focuses it on the next frame", async (key, from, to) => {
    const { selected } = renderStrip(tabWorkspace(["a", "b", "c"], from));
    tab(from).focus();
    const event = press(tab(from), key);
    expect(event.defaultPrevented).toBe(true);
    expect(selected).toHaveBeenCalledWith(to);
    expect(tab(to).tabIndex).toBe(0);
    expect(tab(from).tabIndex).toBe(to === from ? 0 : -1);
    await nextFrame();
    expect(document.activeElement).toBe(tab(to));
  });

  it("leaves other keys alone", () => {
    const { selected } = renderStrip(tabWorkspace(["a", "b"], "a"));
    const event = press(tab("a"), "ArrowDown");
    expect(event.defaultPrevented).toBe(false);
    expect(selected).not.toHaveBeenCalled();
  });

  it.each([
    ["ContextMenu", {}],
    ["F10", { shiftKey: true }],
  ])("opens the tab's menu with %s at the button's bottom-left corner", (key, init) => {
    renderStrip(tabWorkspace(["a", "b"], "b", ["a"]));
    vi.spyOn(tab("b"), "getBoundingClientRect").mockReturnValue(
      DOMRect.fromRect({ x: 120, y: 60, width: 140, height: 34 }),
    );
    const event = press(tab("b"), key, init);
    expect(event.defaultPrevented).toBe(true);
    const menu = document.querySelector<HTMLElement>('[role="menu"]')!;
    expect([menu.style.left, menu.style.top]).toEqual(["120px", "94px"]);
    expect(menu.querySelector(".context-menu-title")!.textContent).toBe("Sipariş oluştur");
    // Others: only the pinned "a"; to the right: nothing.
    expect(menuLabels()).toEqual([
      ["Sabitle", false],
      ["Sekmeyi kapat", false],
      ["Diğer sekmeleri kapat", true],
      ["Sağdaki sekmeleri kapat", true],
      ["Sabitlenmemiş sekmeleri kapat", false],
    ]);
    expect(menu.querySelectorAll('[role="separator"]')).toHaveLength(1);
    expect(menu.querySelector('[role="separator"]')!.nextElementSibling!.textContent).toBe(
      "Sekmeyi kapat",
    );
  });

  it("opens a pinned tab's menu on a right click, focusing its button, and acts through it", () => {
    const { acted } = renderStrip(tabWorkspace(["a", "b", "c"], "c", ["a"]));
    fire(tab("a").querySelector(".method")!, pointer("contextmenu", { clientX: 50, clientY: 70 }));
    const menu = document.querySelector<HTMLElement>('[role="menu"]')!;
    expect([menu.style.left, menu.style.top]).toEqual(["50px", "70px"]);
    expect(menuLabels()).toEqual([
      ["Sabitlemeyi kaldır", false],
      ["Sekmeyi kapat", false],
      ["Diğer sekmeleri kapat", false],
      ["Sağdaki sekmeleri kapat", false],
      ["Sabitlenmemiş sekmeleri kapat", false],
    ]);
    // The menu hands the focus back to the button the right click focused.
    press(menu, "Escape");
    expect(document.activeElement).toBe(tab("a"));
    fire(tab("a"), pointer("contextmenu"));
    fire(document.querySelector('[role="menuitem"]')!, pointer("click"));
    expect(acted).toHaveBeenCalledWith("a", "unpin");
    expect(document.querySelector('[role="menu"]')).toBeNull();
    expect(tab("a").parentElement!.classList.contains("pinned")).toBe(false);
  });

  it("closes the menu by itself when its tab closes elsewhere", () => {
    const { replace } = renderStrip(tabWorkspace(["a", "b", "c"], "a"));
    fire(tab("b"), pointer("contextmenu"));
    expect(document.querySelector('[role="menu"]')).not.toBeNull();
    replace(tabWorkspace(["a", "c"], "a"));
    expect(document.querySelector('[role="menu"]')).toBeNull();
    // Opening the tab again does not bring the old menu back.
    replace(tabWorkspace(["a", "b", "c"], "a"));
    expect(document.querySelector('[role="menu"]')).toBeNull();
  });
});
