import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { productTitle } from "../src/core/product";

describe("interface document", () => {
  it("titles index.html with the product title", () => {
    const html = readFileSync(new URL("../index.html", import.meta.url), "utf8");
    expect(html).toContain(`<title>${productTitle}</title>`);
  });
});
