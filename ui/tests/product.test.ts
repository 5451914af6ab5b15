import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { appVersion, productTitle } from "../src/core/product";

const read = (path: string) => readFileSync(new URL(path, import.meta.url), "utf8");

describe("interface document", () => {
  it("titles index.html with the product title", () => {
    expect(read("../index.html")).toContain(`<title>${productTitle}</title>`);
  });

  it("shows the version the package and the native build carry", () => {
    expect(JSON.parse(read("../package.json")).version).toBe(appVersion);
    expect(read("../../CMakeLists.txt")).toContain(`project(tolvane VERSION ${appVersion} `);
  });
});
