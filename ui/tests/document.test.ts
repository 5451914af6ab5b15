// @vitest-environment jsdom
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";

const source = readFileSync(resolve(__dirname, "../index.html"), "utf8");
const page = new DOMParser().parseFromString(source, "text/html");

describe("index.html", () => {
  it("is a Turkish document with one empty root element", () => {
    expect(source.startsWith("<!doctype html>")).toBe(true);
    expect(page.documentElement.lang).toBe("tr");
    expect(page.body.children).toHaveLength(1);
    expect(page.body.firstElementChild?.id).toBe("root");
    expect(page.body.firstElementChild?.childNodes).toHaveLength(0);
  });

  it("orders the head: character set, viewport, colour scheme, icons, title, main module", () => {
    const head = [...page.head.children].map((element) =>
      [
        element.tagName.toLowerCase(),
        ...["charset", "name", "content", "rel", "type", "sizes", "href", "src"]
          .filter((name) => element.hasAttribute(name))
          .map((name) => `${name}=${element.getAttribute(name)}`),
      ].join(" "),
    );
    expect(head).toEqual([
      "meta charset=UTF-8",
      "meta name=viewport content=width=device-width, initial-scale=1.0",
      "meta name=color-scheme content=dark",
      "link rel=icon type=image/svg+xml href=/brand/tolvane-app-icon.svg",
      "link rel=icon type=image/png sizes=32x32 href=/brand/tolvane-favicon-32.png",
      "link rel=apple-touch-icon href=/brand/tolvane-favicon-180.png",
      "title",
      "script type=module src=/src/main.tsx",
    ]);
    expect(page.title).toBe("Tolvane — API Workspace");
  });
});
