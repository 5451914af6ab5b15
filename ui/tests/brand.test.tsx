// @vitest-environment jsdom
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import { BrandMark, Wordmark } from "../src/components/brand";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const brandDir = resolve(__dirname, "../public/brand");
let root: Root | undefined;
let container: HTMLElement;

afterEach(() => {
  act(() => root?.unmount());
  root = undefined;
  container.remove();
});

function render(element: React.ReactNode): HTMLElement {
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  act(() => root!.render(element));
  return container;
}

// The file a "/brand/..." address names, which the shell serves from the interface's root.
function servedFile(address: string | null): string {
  expect(address).toMatch(/^\/brand\/[a-z0-9-]+\.svg$/);
  return resolve(brandDir, address!.slice("/brand/".length));
}

describe("BrandMark", () => {
  it.each([
    { props: {}, size: "24", file: "/brand/tolvane-symbol-purple.svg" },
    { props: { size: 29, ink: true }, size: "29", file: "/brand/tolvane-symbol-ink.svg" },
    { props: { size: 46, ink: false }, size: "46", file: "/brand/tolvane-symbol-purple.svg" },
  ])("is a decorative square image of the symbol: $props", ({ props, size, file }) => {
    const image = render(<BrandMark {...props} />).querySelector("img")!;
    expect(image.className).toBe("tolvane-mark");
    expect(image.getAttribute("src")).toBe(file);
    expect(existsSync(servedFile(image.getAttribute("src")))).toBe(true);
    expect([image.getAttribute("width"), image.getAttribute("height")]).toEqual([size, size]);
    expect(image.getAttribute("alt")).toBe("");
    expect(image.getAttribute("aria-hidden")).toBe("true");
    expect(image.getAttribute("draggable")).toBe("false");
  });
});

describe("Wordmark", () => {
  it("is one image named Tolvane holding the white and the ink wordmark", () => {
    const mark = render(<Wordmark />).firstElementChild as HTMLElement;
    expect(mark.className).toBe("tolvane-wordmark");
    expect(mark.getAttribute("role")).toBe("img");
    expect(mark.getAttribute("aria-label")).toBe("Tolvane");
    const images = [...mark.querySelectorAll("img")].map((image) => ({
      className: image.className,
      src: image.getAttribute("src"),
      alt: image.getAttribute("alt"),
    }));
    expect(images).toEqual([
      { className: "brand-on-dark", src: "/brand/tolvane-wordmark-white.svg", alt: "" },
      { className: "brand-on-light", src: "/brand/tolvane-wordmark-ink.svg", alt: "" },
    ]);
    for (const { src } of images) expect(existsSync(servedFile(src))).toBe(true);
  });
});

// The images are drawn in a fixed canvas each; the colours are those the interface and the page
// icons rely on.
describe("brand images", () => {
  const svgs: [string, number, number, string[]][] = [
    ["tolvane-app-icon.svg", 512, 512, ["#191620", "#B6A2FF"]],
    ["tolvane-symbol-ink.svg", 512, 512, ["#121318"]],
    ["tolvane-symbol-purple.svg", 512, 512, ["#B6A2FF"]],
    ["tolvane-symbol-white.svg", 512, 512, ["#FFFFFF"]],
    ["tolvane-wordmark-white.svg", 871, 256, ["#FFFFFF"]],
    ["tolvane-wordmark-ink.svg", 871, 256, ["#121318"]],
    ["tolvane-wordmark-purple.svg", 871, 256, ["#B6A2FF"]],
    ["tolvane-logo-dark.svg", 933, 256, ["#B6A2FF", "#FFFFFF"]],
    ["tolvane-logo-ink.svg", 933, 256, ["#121318"]],
    ["tolvane-logo-light.svg", 933, 256, ["#6953C5", "#121318"]],
    ["tolvane-logo-purple.svg", 933, 256, ["#B6A2FF"]],
    ["tolvane-logo-white.svg", 933, 256, ["#FFFFFF"]],
  ];
  const pngs: [string, number][] = [
    ["tolvane-favicon-32.png", 32],
    ["tolvane-favicon-64.png", 64],
    ["tolvane-favicon-180.png", 180],
  ];

  it("are exactly the fifteen files served under /brand/", () => {
    expect(readdirSync(brandDir).sort()).toEqual(
      [...svgs.map(([name]) => name), ...pngs.map(([name]) => name)].sort(),
    );
  });

  it.each(svgs)(
    "%s is %i × %i in its colours, with no text or outside reference",
    (name, width, height, colours) => {
      const source = readFileSync(resolve(brandDir, name), "utf8");
      const svg = new DOMParser().parseFromString(source, "image/svg+xml").documentElement;
      expect(svg.tagName).toBe("svg");
      expect([svg.getAttribute("width"), svg.getAttribute("height")]).toEqual([
        `${width}`,
        `${height}`,
      ]);
      expect(svg.getAttribute("viewBox")).toBe(`0 0 ${width} ${height}`);
      const used = new Set(
        [...svg.querySelectorAll("[fill], [stroke]")]
          .flatMap((element) => [element.getAttribute("fill"), element.getAttribute("stroke")])
          .filter((colour): colour is string => colour !== null && colour !== "none")
          .map((colour) => colour.toUpperCase()),
      );
      expect([...used].sort()).toEqual([...colours].sort());
      expect(svg.querySelector("text, image, use, style, script")).toBeNull();
      expect(source).not.toMatch(/href|url\(|font/i);
    },
  );

  it.each(pngs)("%s is a %i px square PNG", (name, size) => {
    const bytes = readFileSync(resolve(brandDir, name));
    expect(bytes.subarray(0, 8)).toEqual(Buffer.from("\x89PNG\r\n\x1a\n", "latin1"));
    expect([bytes.readUInt32BE(16), bytes.readUInt32BE(20)]).toEqual([size, size]);
  });
});
