// @vitest-environment jsdom
import { act } from "react";
import { describe, expect, it, vi } from "vitest";
import { CollectionTree, type CollectionTreeProps } from "../../src/collections/CollectionTree";
import { isBusy } from "../../src/core/busy";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { Collection } from "../../src/core/workspace";
import { fire, mount, pointer, press, useComponentTests } from "../support/dom";
import { collection, savedRequest } from "../support/workspaceRecords";

useComponentTests();

// "API": root r1 (GET List users), r2 (POST Create user); A: a1, a2; A / B: b1. "Other": o1.
const collections: Collection[] = [
  collection("c", "API", {
    requests: [
      savedRequest("r1", "List users"),
      savedRequest("a1", "Orders", "GET", "A"),
      savedRequest("r2", "Create user", "POST"),
      savedRequest("b1", "Deep", "DELETE", "A / B"),
      savedRequest("a2", "Refunds", "PUT", "A"),
    ],
  }),
  collection("d", "Other", { requests: [savedRequest("o1", "Ping")] }),
];

function renderTree(changes: Partial<CollectionTreeProps> = {}) {
  let props: CollectionTreeProps = {
    collections,
    activeId: "r1",
    busyId: null,
    search: "",
    navigationKey: "requests",
    onSelect: vi.fn(),
    onMove: vi.fn(),
    onManage: vi.fn(),
    onAction: vi.fn(),
    onInteractionChange: vi.fn(),
    onRequestDrag: vi.fn(),
    ...changes,
  };
  const node = () => (
    <div className="collections">
      <CollectionTree {...props} />
    </div>
  );
  const mounted = mount(node());
  const rerender = (next: Partial<CollectionTreeProps>) => {
    props = { ...props, ...next };
    mounted.render(node());
  };
  return { props, rerender, unmount: mounted.unmount };
}

const row = (id: string) => document.querySelector<HTMLElement>(`[data-request-id="${id}"]`)!;
const folderRow = (path: string) =>
  document.querySelector<HTMLElement>(`.tree-folder[data-folder="${path}"]`)!;
const heading = (id: string) =>
  document.querySelector<HTMLElement>(`.collection-heading[data-collection-id="${id}"]`)!;
// What the tree shows, one line per node.
const lines = () =>
  [...document.querySelectorAll<HTMLElement>(".collection-title, .tree-folder, .request-item")].map(
    (node) => node.textContent,
  );
const menuItems = () =>
  [...document.querySelectorAll<HTMLButtonElement>('[role="menuitem"]')].map(
    (item) => `${item.textContent}${item.disabled ? " (off)" : ""}`,
  );
const menuItem = (label: string) =>
  [...document.querySelectorAll<HTMLButtonElement>('[role="menuitem"]')].find(
    (item) => item.textContent === label,
  )!;

describe("rendering", () => {
  it("shows headings with counts, folders with their matches and requests in order", () => {
    renderTree();
    expect(lines()).toEqual([
      "API5",
      "GETList users",
      "POSTCreate user",
      "A2",
      "GETOrders",
      "PUTRefunds",
      "B1",
      "DELETEDeep",
      "Other1",
      "GETPing",
    ]);
  });

  it("marks the active request, the method and the request being sent", () => {
    renderTree({ busyId: "a2" });
    expect(row("r1").className).toBe("request-item selected");
    expect(row("r2").querySelector(".method")!.className).toBe("method method-post");
    expect(row("a2").querySelector(".spin")).not.toBeNull();
    expect(row("r1").querySelector(".spin")).toBeNull();
    expect(row("r1").title).toBe(
      "Sıralamak veya akışa adım eklemek için sürükleyin · Alt+↑ / Alt+↓",
    );
    expect(row("r1").getAttribute("aria-keyshortcuts")).toBe("Alt+ArrowUp Alt+ArrowDown");
    expect(row("b1").style.paddingLeft).toBe("36px");
    expect(folderRow("A / B").style.paddingLeft).toBe("21px");
  });

  it("carries the drop data on every node", () => {
    renderTree();
    const data = (node: HTMLElement) => ({ ...node.dataset });
    expect(data(heading("c"))).toEqual({
      requestDrop: "folder",
      dropKey: "c",
      collectionId: "c",
      folder: "",
    });
    expect(data(folderRow("A / B"))).toEqual({
      requestDrop: "folder",
      dropKey: "c:A / B",
      collectionId: "c",
      folder: "A / B",
    });
    expect(data(row("a1"))).toEqual({
      requestDrop: "request",
      dropKey: "a1",
      collectionId: "c",
      folder: "A",
      requestId: "a1",
    });
  });

  it("filters requests only: a folder without matches shows with 0", () => {
    renderTree({ search: "USER" });
    expect(lines()).toEqual(["API5", "GETList users", "POSTCreate user", "A0", "B0", "Other1"]);
  });

  it("selects a request, and opens a collection's settings", () => {
    const { props } = renderTree();
    fire(row("a1"), pointer("click", { detail: 1 }));
    expect(props.onSelect).toHaveBeenCalledWith("a1");
    const manage = heading("d").querySelector<HTMLButtonElement>(".icon")!;
    expect(manage.title).toBe("Other koleksiyonunu düzenle");
    fire(manage, pointer("click"));
    expect(props.onManage).toHaveBeenCalledWith("d");
  });
});

describe("counts", () => {
  // 4,800 requests: 1,200 in "Bulk / Deep", shown first, the others in "Rest".
  const large = collection("big", "Big", {
    requests: Array.from({ length: 4800 }, (_, i) =>
      savedRequest(`q${i}`, `Q${i}`, "GET", i < 1200 ? "Bulk / Deep" : "Rest"),
    ),
  });
  const counts = () =>
    [...document.querySelectorAll(".tree-count")].map((count) => count.textContent);

  it("groups a badge's digits by the interface language, and follows a change of it", () => {
    renderTree({ collections: [large], activeId: "q0" });
    expect(counts()).toEqual(["4.800", "0", "1.200"]);
    act(() => setInterfaceLanguage("en"));
    expect(counts()).toEqual(["4,800", "0", "1,200"]);
    expect(heading("big").querySelector<HTMLElement>(".icon")!.title).toBe("Edit Big collection");
    expect(row("q0").title).toBe("Drag to reorder or add a flow step · Alt+↑ / Alt+↓");
  });
});

describe("collapsing", () => {
  it("hides a folder's subfolders and requests until its request becomes active", () => {
    const { rerender } = renderTree();
    fire(folderRow("A"), pointer("click"));
    expect(lines()).toEqual([
      "API5",
      "GETList users",
      "POSTCreate user",
      "A2",
      "Other1",
      "GETPing",
    ]);
    expect(folderRow("A").getAttribute("aria-expanded")).toBe("false");
    fire(heading("d").querySelector(".collection-title")!, pointer("click"));
    expect(lines().slice(-1)).toEqual(["Other1"]);
    rerender({ activeId: "b1" });
    expect(lines()).toContain("DELETEDeep");
    expect(lines().slice(-1)).toEqual(["Other1"]);
    rerender({ activeId: "o1" });
    expect(lines().slice(-1)).toEqual(["GETPing"]);
  });
});

describe("the context menu", () => {
  it("opens on a right click at the pointer, focusing the node first", () => {
    const { props } = renderTree();
    fire(row("a1"), pointer("contextmenu", { clientX: 40, clientY: 60 }));
    const menu = document.querySelector<HTMLElement>('[role="menu"]')!;
    expect(menu.getAttribute("aria-label")).toBe("Orders işlemleri");
    expect([menu.style.left, menu.style.top]).toEqual(["40px", "60px"]);
    expect(menuItems()).toEqual([
      "Aç",
      "Yeniden adlandır…",
      "Çoğalt",
      "Taşı…",
      "URL’yi kopyala",
      "İsteği sil…",
    ]);
    expect(props.onInteractionChange).toHaveBeenLastCalledWith(true);
    fire(menuItem("Yeniden adlandır…"), pointer("click", { detail: 1 }));
    expect(props.onAction).toHaveBeenCalledWith(
      { kind: "request", collectionId: "c", requestId: "a1" },
      "rename",
    );
    expect(document.activeElement).toBe(row("a1"));
    expect(props.onInteractionChange).toHaveBeenLastCalledWith(false);
  });

  it.each([
    ["the menu key", "ContextMenu", false],
    ["Shift+F10", "F10", true],
  ])("opens with %s 24 px into the node, at its bottom", (_, key, shiftKey) => {
    renderTree();
    const folder = folderRow("A");
    vi.spyOn(folder, "getBoundingClientRect").mockReturnValue({
      left: 30,
      bottom: 200,
    } as DOMRect);
    folder.focus();
    press(folder, key, { shiftKey });
    const menu = document.querySelector<HTMLElement>('[role="menu"]')!;
    expect([menu.style.left, menu.style.top]).toEqual(["54px", "200px"]);
    expect(menu.getAttribute("aria-label")).toBe("A işlemleri");
  });

  it("toggles a node itself, and names the collection's actions", () => {
    const { props } = renderTree();
    fire(heading("c"), pointer("contextmenu", { clientX: 5, clientY: 5 }));
    fire(menuItem("Daralt"), pointer("click", { detail: 1 }));
    expect(document.activeElement).toBe(heading("c").querySelector(".collection-title"));
    expect(lines()[0]).toBe("API5");
    expect(lines()[1]).toBe("Other1");
    fire(heading("c"), pointer("contextmenu", { clientX: 5, clientY: 5 }));
    expect(menuItems()[0]).toBe("Genişlet");
    fire(menuItem("Koleksiyonu çoğalt"), pointer("click", { detail: 1 }));
    expect(props.onAction).toHaveBeenCalledWith(
      { kind: "collection", collectionId: "c" },
      "duplicate",
    );
  });

  it("disables moving and deleting a node that holds the request being sent", () => {
    renderTree({ busyId: "b1" });
    fire(folderRow("A"), pointer("contextmenu"));
    expect(menuItems().at(-1)).toBe("Klasörü sil… (off)");
    press(document.activeElement!, "Escape");
    fire(row("a1"), pointer("contextmenu"));
    expect(menuItems().filter((item) => item.endsWith("(off)"))).toEqual([]);
  });

  it("closes when the page changes", () => {
    const { rerender } = renderTree();
    fire(row("a1"), pointer("contextmenu"));
    rerender({ navigationKey: "flows" });
    expect(document.querySelector('[role="menu"]')).toBeNull();
  });
});

describe("keyboard reorder", () => {
  it("moves a request past its neighbour in its folder, and not past the first", () => {
    const { props } = renderTree();
    press(row("a1"), "ArrowUp", { altKey: true });
    expect(props.onMove).not.toHaveBeenCalled();
    press(row("a1"), "ArrowDown", { altKey: true });
    expect(props.onMove).toHaveBeenCalledWith("a1", "c", "A", { anchorId: "a2", edge: "after" });
    press(row("r2"), "ArrowUp", { altKey: true });
    expect(props.onMove).toHaveBeenLastCalledWith("r2", "c", "", {
      anchorId: "r1",
      edge: "before",
    });
    press(row("r2"), "ArrowUp");
    expect(props.onMove).toHaveBeenCalledTimes(2);
  });
});

describe("dragging a request", () => {
  // The element under the pointer, as the browser's hit test would give it.
  let under: Element | null = null;
  const pointerAt = (type: string, x: number, y: number, init: PointerEventInit = {}) =>
    new PointerEvent(type, {
      bubbles: true,
      cancelable: true,
      pointerId: 1,
      isPrimary: true,
      button: 0,
      clientX: x,
      clientY: y,
      ...init,
    });
  const setUp = (changes: Partial<CollectionTreeProps> = {}) => {
    document.elementFromPoint = () => under;
    const tree = renderTree(changes);
    vi.spyOn(row("r2"), "getBoundingClientRect").mockReturnValue({
      top: 100,
      height: 30,
    } as DOMRect);
    return tree;
  };
  const phases = (spy: unknown) =>
    (spy as ReturnType<typeof vi.fn>).mock.calls.map(([event]) => event.phase);

  it("treats a 5 px move as a click and a 6 px move as a drag", () => {
    const { props } = setUp();
    fire(row("r1"), pointerAt("pointerdown", 10, 10));
    fire(row("r1"), pointerAt("pointermove", 13, 14));
    fire(row("r1"), pointerAt("pointerup", 13, 14));
    fire(row("r1"), pointer("click", { detail: 1 }));
    expect(props.onSelect).toHaveBeenCalledWith("r1");
    expect(props.onRequestDrag).not.toHaveBeenCalled();

    fire(row("r1"), pointerAt("pointerdown", 10, 10));
    const move = fire(row("r1"), pointerAt("pointermove", 10, 16));
    expect(move.defaultPrevented).toBe(true);
    expect(phases(props.onRequestDrag)).toEqual(["move"]);
    expect(row("r1").className).toContain("request-dragging");
    expect(isBusy()).toBe(true);
    expect(props.onInteractionChange).toHaveBeenLastCalledWith(true);
  });

  it("drops on the upper half of another folder's request: before it, in its folder", () => {
    const { props } = setUp();
    fire(row("a1"), pointerAt("pointerdown", 0, 0));
    under = row("r2");
    fire(row("a1"), pointerAt("pointermove", 0, 110));
    expect(row("r2").className).toBe("request-item request-drop-before");
    fire(row("a1"), pointerAt("pointerup", 0, 114));
    expect(props.onMove).toHaveBeenCalledWith("a1", "c", "", { anchorId: "r2", edge: "before" });
    expect(phases(props.onRequestDrag)).toEqual(["move", "cancel"]);
    expect(row("r2").className).toBe("request-item");
    expect(isBusy()).toBe(false);
    expect(props.onInteractionChange).toHaveBeenLastCalledWith(false);
  });

  it("swallows the click after a drag, once, and never a keyboard click", () => {
    const { props } = setUp();
    under = folderRow("A");
    fire(row("r1"), pointerAt("pointerdown", 0, 0));
    fire(row("r1"), pointerAt("pointermove", 0, 20));
    expect(folderRow("A").className).toBe("tree-folder folder-drop-target");
    fire(row("r1"), pointerAt("pointerup", 0, 20));
    expect(props.onMove).toHaveBeenCalledWith("r1", "c", "A", undefined);
    fire(row("r1"), pointer("click", { detail: 0 }));
    expect(props.onSelect).toHaveBeenCalledTimes(1);
    fire(row("r1"), pointer("click", { detail: 1 }));
    expect(props.onSelect).toHaveBeenCalledTimes(1);
    fire(row("r1"), pointer("click", { detail: 1 }));
    expect(props.onSelect).toHaveBeenCalledTimes(2);
  });

  it("offers a drop on empty space to the Flows page, then cancels, moving nothing", () => {
    const { props } = setUp();
    under = document.body;
    fire(row("r1"), pointerAt("pointerdown", 0, 0));
    fire(row("r1"), pointerAt("pointermove", 300, 0));
    fire(row("r1"), pointerAt("pointerup", 310, 5));
    expect(props.onRequestDrag).toHaveBeenCalledWith({
      requestId: "r1",
      x: 310,
      y: 5,
      phase: "drop",
    });
    expect(phases(props.onRequestDrag)).toEqual(["move", "drop", "cancel"]);
    expect(props.onMove).not.toHaveBeenCalled();
  });

  it("cancels on Escape, which no other handler sees", () => {
    const { props } = setUp();
    const seen = vi.fn();
    window.addEventListener("keydown", seen);
    under = folderRow("A");
    fire(row("r1"), pointerAt("pointerdown", 0, 0));
    fire(row("r1"), pointerAt("pointermove", 0, 20));
    const escape = press(row("r1"), "Escape");
    window.removeEventListener("keydown", seen);
    expect(escape.defaultPrevented).toBe(true);
    expect(seen).not.toHaveBeenCalled();
    expect(phases(props.onRequestDrag)).toEqual(["move", "cancel"]);
    fire(row("r1"), pointerAt("pointerup", 0, 20));
    expect(props.onMove).not.toHaveBeenCalled();
    expect(folderRow("A").className).toBe("tree-folder");
  });

  it.each<[string, (tree: ReturnType<typeof setUp>) => void]>([
    ["the window losing focus", () => fire(window, new FocusEvent("blur"))],
    ["a pointer cancel", () => fire(row("r1"), pointerAt("pointercancel", 0, 20))],
    ["a lost capture", () => fire(row("r1"), pointerAt("lostpointercapture", 0, 20))],
    ["a change of page", (tree) => tree.rerender({ navigationKey: "flows" })],
    ["the tree going away", (tree) => tree.unmount()],
  ])("cancels on %s", (_, cancel) => {
    const tree = setUp();
    fire(row("r1"), pointerAt("pointerdown", 0, 0));
    fire(row("r1"), pointerAt("pointermove", 0, 20));
    cancel(tree);
    expect(phases(tree.props.onRequestDrag)).toEqual(["move", "cancel"]);
    expect(isBusy()).toBe(false);
    expect(tree.props.onInteractionChange).toHaveBeenLastCalledWith(false);
  });

  it("ignores other buttons and other pointers", () => {
    const { props } = setUp();
    fire(row("r1"), pointerAt("pointerdown", 0, 0, { button: 2 }));
    fire(row("r1"), pointerAt("pointermove", 0, 30, { button: 2 }));
    fire(row("r1"), pointerAt("pointerdown", 0, 0, { isPrimary: false, pointerId: 2 }));
    fire(row("r1"), pointerAt("pointermove", 0, 30, { pointerId: 2 }));
    expect(props.onRequestDrag).not.toHaveBeenCalled();
  });
});

describe("a long tree", () => {
  const many = [
    collection("m", "Many", {
      requests: Array.from({ length: 100 }, (_, i) => savedRequest(`m${i}`, `Request ${i}`)),
    }),
  ];

  it("draws only the rows near the view, keeping the dragged one", () => {
    renderTree({ collections: many, activeId: "m0" });
    const drawn = () =>
      [...document.querySelectorAll<HTMLElement>(".request-item")].map((r) => r.dataset.requestId);
    expect(drawn()).toHaveLength(43);
    expect(document.querySelector<HTMLElement>(".collection-tree")!.style.height).toBe("3038px");
    expect(row("m5").style.top).toBe("188px");

    fire(
      row("m0"),
      new PointerEvent("pointerdown", { bubbles: true, pointerId: 1, isPrimary: true, button: 0 }),
    );
    fire(row("m0"), new PointerEvent("pointermove", { bubbles: true, pointerId: 1, clientY: 10 }));
    const container = document.querySelector<HTMLElement>(".collections")!;
    const tree = document.querySelector<HTMLElement>(".collection-tree")!;
    Object.defineProperty(container, "clientHeight", { value: 300, configurable: true });
    vi.spyOn(tree, "getBoundingClientRect").mockReturnValue({ top: -2800 } as DOMRect);
    fire(container, new Event("scroll"));
    expect(drawn()).toEqual(["m0", ...Array.from({ length: 18 }, (_, i) => `m${82 + i}`)]);
    expect(row("m0").className).toContain("request-dragging");
  });
});
