// @vitest-environment jsdom
import { act } from "react";
import { beforeAll, describe, expect, it, vi } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { Workspace } from "../../src/core/workspace";
import { CommandPalette } from "../../src/app/palette/CommandPalette";
import type { PaletteItem } from "../../src/app/palette/paletteItems";
import { fire, mount, nextFrame, pointer, press, type, useComponentTests } from "../support/dom";
import { collection, savedRequest as request } from "../support/workspaceRecords";

useComponentTests();
beforeAll(() => {
  // jsdom lays nothing out.
  Element.prototype.scrollIntoView = vi.fn();
});

const api = collection("c", "API", {
  requests: [
    request("r1", "users"),
    request("r2", "orders", "POST"),
    request("r3", "users", "DELETE"),
  ],
});

const workspace: Workspace = { version: 1, activeId: "r1", collections: [api] };

function open(space: Workspace = workspace) {
  const chosen: PaletteItem[] = [];
  const onClose = vi.fn();
  const palette = (next: Workspace) => (
    <CommandPalette workspace={next} onChoose={(item) => chosen.push(item)} onClose={onClose} />
  );
  const mounted = mount(palette(space));
  const search = document.querySelector<HTMLInputElement>('[role="combobox"]')!;
  return {
    search,
    chosen,
    onClose,
    rerender: (next: Workspace) => mounted.render(palette(next)),
    close: () => mounted.render(null),
  };
}

const rows = () => [...document.querySelectorAll('[role="option"]')].map((row) => row.textContent);
const selected = () => document.querySelector('[aria-selected="true"]')?.textContent;

describe("CommandPalette", () => {
  it("focuses the search field and shows every entry with its markup", () => {
    const { search } = open();
    expect(document.activeElement).toBe(search);
    const dialog = document.querySelector(".command-palette")!;
    expect(dialog.parentElement!.className).toBe("command-backdrop");
    expect(dialog.getAttribute("role")).toBe("dialog");
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(dialog.getAttribute("aria-label")).toBe("Komut araması");
    expect(search.getAttribute("aria-label")).toBe("İstek, akış veya ortam ara");
    expect(search.placeholder).toBe("İstek, akış veya ortam ara…");
    expect(search.getAttribute("aria-controls")).toBe("command-results");
    expect(search.getAttribute("aria-expanded")).toBe("true");
    expect(search.getAttribute("aria-activedescendant")).toBe("command-0");
    expect(rows()).toEqual([
      "usersGET · API",
      "ordersPOST · API",
      "usersDELETE · API",
      "Varsayılan ortamOrtam · API",
    ]);
    const first = document.getElementById("command-0")!;
    expect(first.getAttribute("data-command-index")).toBe("0");
    expect(first.tabIndex).toBe(-1);
    expect(first.querySelector("strong")?.textContent).toBe("users");
    expect(first.querySelector(".method-get")?.textContent).toBe("GET");
    expect(dialog.textContent).toContain("↑↓ seç · Enter aç · Ctrl+K ara");
  });

  it("keeps every key from the window's shortcut listener", () => {
    const { search } = open();
    const windowKeys = vi.fn();
    window.addEventListener("keydown", windowKeys);
    for (const key of ["a", "ArrowDown", "Enter", "Escape", "Tab", "w"]) press(search, key);
    press(search, "k", { ctrlKey: true });
    press(search, "W", { metaKey: true });
    window.removeEventListener("keydown", windowKeys);
    expect(windowKeys).not.toHaveBeenCalled();
  });

  it("moves the selection within the results without wrapping", () => {
    const { search } = open();
    press(search, "ArrowUp");
    expect(selected()).toBe("usersGET · API");
    press(search, "ArrowDown");
    press(search, "ArrowDown");
    press(search, "ArrowDown");
    press(search, "ArrowDown");
    expect(selected()).toBe("Varsayılan ortamOrtam · API");
    expect(search.getAttribute("aria-activedescendant")).toBe("command-3");
    expect(Element.prototype.scrollIntoView).toHaveBeenLastCalledWith({ block: "nearest" });
  });

  it("filters on every word, resets the selection and chooses with Enter", () => {
    const { search, chosen, onClose } = open();
    press(search, "ArrowDown");
    type(search, "users delete");
    expect(rows()).toEqual(["usersDELETE · API"]);
    expect(selected()).toBe("usersDELETE · API");
    press(search, "Enter");
    expect(chosen.map((item) => item.id)).toEqual(["request:r3"]);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("does nothing on Enter when nothing matches", () => {
    const { search, chosen, onClose } = open();
    type(search, "yok böyle bir şey");
    expect(rows()).toEqual([]);
    expect(document.querySelector('[role="status"]')?.textContent).toBe("Eşleşen sonuç yok.");
    expect(search.hasAttribute("aria-activedescendant")).toBe(false);
    press(search, "Enter");
    expect(chosen).toEqual([]);
    expect(onClose).not.toHaveBeenCalled();
  });

  it.each([
    ["Escape", {}],
    ["k", { ctrlKey: true }],
    ["K", { metaKey: true, shiftKey: true }],
  ])("closes on %s", (key, init) => {
    const { search, onClose } = open();
    const event = press(search, key, init);
    expect(event.defaultPrevented).toBe(true);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("keeps the focus in the search field on Tab", () => {
    const { search } = open();
    const event = press(search, "Tab");
    expect(event.defaultPrevented).toBe(true);
    expect(document.activeElement).toBe(search);
  });

  it("selects the result under the pointer and chooses a clicked one", () => {
    const { chosen, onClose } = open();
    const second = document.getElementById("command-1")!;
    fire(second, pointer("pointermove"));
    expect(selected()).toBe("ordersPOST · API");
    fire(second, pointer("click"));
    expect(chosen.map((item) => item.id)).toEqual(["request:r2"]);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("closes on a pointer press on the backdrop, not inside the palette", () => {
    const { search, onClose } = open();
    fire(search, pointer("pointerdown"));
    expect(onClose).not.toHaveBeenCalled();
    fire(document.querySelector(".command-backdrop")!, pointer("pointerdown"));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("gives the focus back to the field that had it, on the next frame", async () => {
    const field = document.createElement("input");
    document.body.append(field);
    field.focus();
    const { close } = open();
    expect(document.activeElement).not.toBe(field);
    close();
    await nextFrame();
    expect(document.activeElement).toBe(field);
  });

  it("leaves the focus alone when that field has left the document", async () => {
    const field = document.createElement("input");
    document.body.append(field);
    field.focus();
    const { close } = open();
    field.remove();
    close();
    await nextFrame();
    expect(document.activeElement).toBe(document.body);
  });

  it("shows entries that share an id, and follows the language", () => {
    const twice = { ...api, requests: [request("same", "a"), request("same", "b")] };
    const errors = vi.spyOn(console, "error");
    open({ ...workspace, collections: [twice] });
    expect(rows()).toEqual(["aGET · API", "bGET · API", "Varsayılan ortamOrtam · API"]);
    act(() => setInterfaceLanguage("en"));
    expect(rows()[2]).toBe("Default environmentEnvironment · API");
    expect(errors).not.toHaveBeenCalled();
  });

  it("keeps a valid selection when the workspace shrinks under it", () => {
    const { search, rerender } = open();
    press(search, "ArrowDown");
    press(search, "ArrowDown");
    press(search, "ArrowDown");
    rerender({ ...workspace, collections: [{ ...api, requests: [] }] });
    expect(selected()).toBe("Varsayılan ortamOrtam · API");
  });
});
