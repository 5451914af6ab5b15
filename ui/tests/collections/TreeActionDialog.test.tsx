// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import { TreeActionDialog, type TreeDialog } from "../../src/collections/TreeActionDialog";
import { isBusy } from "../../src/core/busy";
import { fire, mount, pointer, press, type, useComponentTests } from "../support/dom";

useComponentTests();

function open(changes: Partial<TreeDialog> = {}) {
  const dialog: TreeDialog = {
    title: "Yeniden adlandır",
    description: "“Orders” için yeni bir ad gir.",
    value: "Orders",
    destructive: false,
    submit: vi.fn(),
    ...changes,
  };
  const onClose = vi.fn();
  const mounted = mount(<TreeActionDialog dialog={dialog} onClose={onClose} />);
  const section = document.querySelector<HTMLElement>('[role="dialog"]')!;
  const input = section.querySelector("input");
  const button = (label: string) =>
    [...section.querySelectorAll("button")].find(
      (b) => b.textContent === label || b.title === label,
    )!;
  return { dialog, onClose, section, input, button, mounted };
}

describe("a name dialog", () => {
  it("is a labelled modal whose name field has the focus, its text selected", () => {
    const { section, input, button } = open();
    expect(section.className).toBe("modal tree-action-dialog");
    expect(section.getAttribute("aria-modal")).toBe("true");
    expect(section.getAttribute("aria-label")).toBe("Yeniden adlandır");
    expect(section.textContent).toContain("“Orders” için yeni bir ad gir.");
    expect(document.activeElement).toBe(input);
    expect(input!.getAttribute("aria-label")).toBe("Ad");
    expect([input!.selectionStart, input!.selectionEnd]).toEqual([0, 6]);
    expect(button("Kaydet").className).toBe("send");
    expect(section.querySelector(".modal-icon")).toBeNull();
  });

  it("submits the entered name with Enter and closes", () => {
    const { dialog, onClose, input } = open();
    type(input!, "Invoices");
    fire(input!.form!, new Event("submit", { bubbles: true, cancelable: true }));
    expect(dialog.submit).toHaveBeenCalledWith("Invoices");
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("keeps itself open with the reason when the change is refused", () => {
    const submit = vi.fn(() => {
      throw new Error("Bu klasör zaten var.");
    });
    const { onClose, section, button } = open({ submit });
    fire(button("Kaydet"), pointer("click"));
    const alert = section.querySelector('[role="alert"]')!;
    expect(alert.className).toBe("error-banner");
    expect(alert.textContent).toBe("Bu klasör zaten var.");
    expect(onClose).not.toHaveBeenCalled();
  });

  it("cannot be saved with a blank name", () => {
    const { dialog, input, button } = open();
    type(input!, "   ");
    expect(button("Kaydet").disabled).toBe(true);
    fire(input!.form!, new Event("submit", { bubbles: true, cancelable: true }));
    expect(dialog.submit).not.toHaveBeenCalled();
  });

  it("holds a draft while it is open", () => {
    const { mounted } = open();
    expect(isBusy()).toBe(true);
    mounted.unmount();
    expect(isBusy()).toBe(false);
  });
});

describe("a delete confirmation", () => {
  it("has no name field, a danger icon, the focus on Cancel and a Delete button", () => {
    const { dialog, onClose, section, input, button } = open({
      title: "“Orders” silinsin mi?",
      value: "",
      destructive: true,
    });
    expect(input).toBeNull();
    expect(section.querySelector(".modal-icon")).not.toBeNull();
    expect(document.activeElement).toBe(button("Vazgeç"));
    expect(button("Sil").className).toBe("danger-button");
    fire(button("Sil"), pointer("click"));
    expect(dialog.submit).toHaveBeenCalledWith("");
    expect(onClose).toHaveBeenCalled();
  });
});

describe("closing and focus", () => {
  it.each<[string, (parts: ReturnType<typeof open>) => void]>([
    ["Cancel", ({ button }) => fire(button("Vazgeç"), pointer("click"))],
    ["the close button", ({ button }) => fire(button("Kapat"), pointer("click"))],
    [
      "a press on the backdrop",
      ({ section }) => fire(section.parentElement!, pointer("pointerdown")),
    ],
  ])("closes with %s", (_, close) => {
    const parts = open();
    close(parts);
    expect(parts.onClose).toHaveBeenCalledTimes(1);
    expect(parts.dialog.submit).not.toHaveBeenCalled();
  });

  it("stays open on a press inside it", () => {
    const { onClose, section } = open();
    fire(section, pointer("pointerdown"));
    expect(onClose).not.toHaveBeenCalled();
  });

  it("closes on Escape and keeps the key to itself", () => {
    const { onClose, input } = open();
    const outside = vi.fn();
    window.addEventListener("keydown", outside);
    const escape = press(input!, "Escape");
    window.removeEventListener("keydown", outside);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(escape.defaultPrevented).toBe(true);
    expect(outside).not.toHaveBeenCalled();
  });

  it("cycles Tab and Shift+Tab among its enabled controls", () => {
    const { input, button } = open();
    const order = [button("Kapat"), input, button("Vazgeç"), button("Kaydet")];
    const visited: (Element | null)[] = [];
    for (let i = 0; i < 4; i += 1) {
      press(document.activeElement!, "Tab");
      visited.push(document.activeElement);
    }
    expect(visited).toEqual([order[2], order[3], order[0], order[1]]);
    press(document.activeElement!, "Tab", { shiftKey: true });
    expect(document.activeElement).toBe(order[0]);
    press(document.activeElement!, "Tab", { shiftKey: true });
    expect(document.activeElement).toBe(order[3]);
    type(input!, "");
    input!.focus();
    press(input!, "Tab");
    expect(document.activeElement).toBe(order[2]);
    press(order[2]!, "Tab");
    expect(document.activeElement).toBe(order[0]);
  });
});
