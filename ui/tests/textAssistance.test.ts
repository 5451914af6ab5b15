// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { disableTextAssistance } from "../src/core/textAssistance";

const quiet = {
  spellcheck: "false",
  autocorrect: "off",
  writingsuggestions: "false",
  autocapitalize: "off",
  autocomplete: "off",
  "data-gramm": "false",
};

const attributesOf = (element: Element) =>
  Object.fromEntries(Object.keys(quiet).map((name) => [name, element.getAttribute(name)]));

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

let observer: MutationObserver | undefined;
afterEach(() => {
  observer?.disconnect();
  document.body.innerHTML = "";
});

describe("disableTextAssistance", () => {
  it("quiets the fields present at start and those added later, nested ones included", async () => {
    document.body.innerHTML = '<input id="early"><p id="plain"></p>';
    observer = disableTextAssistance(document);
    expect(attributesOf(document.getElementById("early")!)).toEqual(quiet);

    const dialog = document.createElement("div");
    dialog.innerHTML =
      '<form><textarea id="nested"></textarea><div id="editable" contenteditable="true"></div></form>';
    const input = document.createElement("input");
    document.body.append(dialog, input);
    await flush();

    for (const field of [input, ...dialog.querySelectorAll("#nested, #editable")]) {
      expect(attributesOf(field)).toEqual(quiet);
    }
  });

  it("leaves elements that are no text fields alone", async () => {
    observer = disableTextAssistance(document);
    document.body.innerHTML = '<p id="plain"></p><div id="off" contenteditable="false"></div>';
    await flush();
    for (const id of ["plain", "off"]) {
      expect(document.getElementById(id)!.hasAttribute("spellcheck")).toBe(false);
    }
  });
});
