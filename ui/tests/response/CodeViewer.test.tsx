// @vitest-environment jsdom
import { act } from "react";
import { describe, expect, it } from "vitest";
import { CodeViewer } from "../../src/response/CodeViewer";
import { fire, mount, pointer, useComponentTests } from "../support/dom";
import { installClipboard } from "./clipboard";

useComponentTests();

const numbered = (count: number) =>
  Array.from({ length: count }, (_, i) => `"line": ${i + 1}`).join("\n");

const rows = () =>
  [...document.querySelectorAll(".code-line")].map((row) => ({
    number: Number(row.querySelector(".code-line-number")!.textContent),
    top: (row as HTMLElement).style.top,
  }));

function scrollTo(viewer: Element, top: number) {
  Object.defineProperty(viewer, "scrollTop", { value: top, configurable: true, writable: true });
  fire(viewer, new Event("scroll"));
}

describe("CodeViewer", () => {
  it("builds only the rows in view and eight below, over the height of every kept line", () => {
    const { container } = mount(<CodeViewer text={numbered(200_000)} />);
    expect(rows().map((row) => row.number)).toEqual(range(1, 28));
    const lines = container.querySelector<HTMLElement>(".code-lines")!;
    expect(lines.style.height).toBe(`${50_000 * 20}px`);
  });

  it("builds the rows around the scroll position, each at its place in the list", () => {
    const { container } = mount(<CodeViewer text={numbered(1_000)} />);
    scrollTo(container.querySelector(".code-viewer")!, 2_000);
    const built = rows();
    expect(built[0]).toEqual({ number: 93, top: `${92 * 20}px` });
    expect(built.at(-1)!.number).toBe(128);
  });

  it("keeps only matching lines with their numbers in the text, and says when none match", () => {
    const text = '{\n  "Name": "Ada",\n  "age": 36,\n  "name2": null\n}';
    const viewer = mount(<CodeViewer text={text} search="NAME" />);
    expect(rows()).toEqual([
      { number: 2, top: "0px" },
      { number: 4, top: "20px" },
    ]);
    viewer.render(<CodeViewer text={text} search="missing" />);
    expect(rows()).toEqual([]);
    expect(document.body.textContent).toContain("Eşleşen satır yok.");
  });

  it("goes back to the top when the search changes", () => {
    const text = numbered(1_000);
    const viewer = mount(<CodeViewer text={text} />);
    const scroller = viewer.container.querySelector(".code-viewer")!;
    scrollTo(scroller, 4_000);
    viewer.render(<CodeViewer text={text} search="line" />);
    expect(scroller.scrollTop).toBe(0);
    expect(rows()[0].number).toBe(1);
  });

  it("lays out a long line only around the part in view, at its place in the line", () => {
    const line = Array.from({ length: 20_000 }, (_, i) => String(i % 10).repeat(10)).join("");
    const { container } = mount(<CodeViewer text={`{}\n${line}`} />);
    const scroller = container.querySelector(".code-viewer")!;
    const long = () => container.querySelector<HTMLElement>(".code-long")!;
    expect(long().style.width).toBe("200000ch");
    expect(long().style.paddingLeft).toBe("0ch");
    expect(long().textContent).toBe(line.slice(0, long().textContent!.length));
    expect(long().textContent!.length).toBeLessThan(10_000);
    Object.defineProperty(scroller, "scrollLeft", { value: 500_000, configurable: true });
    fire(scroller, new Event("scroll"));
    const start = Number(long().style.paddingLeft.replace("ch", ""));
    expect(start).toBeGreaterThan(60_000);
    expect(start * 7.2).toBeLessThanOrEqual(500_000);
    expect(long().textContent).toBe(line.slice(start, start + long().textContent!.length));
  });

  it("colours the pieces of a line and shows a blank for an empty line", () => {
    mount(<CodeViewer text={'"a": true\n'} />);
    const [first, second] = document.querySelectorAll(".code-line code");
    expect(first.querySelector(".json-key")!.textContent).toBe('"a":');
    expect(first.querySelector(".json-bool")!.textContent).toBe("true");
    expect(second.textContent).toBe(" ");
  });

  it.each([
    ["granted", true],
    ["refused", false],
  ])("copies all content from its menu when the clipboard is %s", async (_, granted) => {
    const clipboard = installClipboard(granted);
    const text = numbered(60_000);
    const { container } = mount(<CodeViewer text={text} />);
    fire(container.querySelector(".code-viewer")!, pointer("contextmenu", { clientX: 5 }));
    const menu = document.querySelector('[role="menu"]')!;
    expect(menu.querySelector(".context-menu-title")!.textContent).toBe("Yanıt / kod");
    const [selected, all] = menu.querySelectorAll<HTMLButtonElement>('[role="menuitem"]');
    expect(selected.disabled).toBe(true);
    await act(async () => all.click());
    expect(clipboard.written).toEqual(granted ? [text] : []);
    const alert = document.querySelector(".context-action-error");
    expect(alert?.textContent ?? null).toBe(
      granted ? null : "Panoya kopyalanamadı. Klavye kısayolunu kullanabilirsin.Kapat",
    );
  });

  it("copies the selected text from its menu", async () => {
    const clipboard = installClipboard(true);
    const { container } = mount(<CodeViewer text={'"a": 1'} />);
    const code = container.querySelector(".code-line code")!;
    const range = document.createRange();
    range.selectNodeContents(code);
    window.getSelection()!.removeAllRanges();
    window.getSelection()!.addRange(range);
    fire(container.querySelector(".code-viewer")!, pointer("contextmenu"));
    const selected = document.querySelector<HTMLButtonElement>('[role="menuitem"]')!;
    expect(selected.disabled).toBe(false);
    await act(async () => selected.click());
    expect(clipboard.written).toEqual(['"a": 1']);
  });
});

function range(from: number, to: number): number[] {
  return Array.from({ length: to - from + 1 }, (_, i) => from + i);
}
