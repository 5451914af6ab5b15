import { describe, expect, it } from "vitest";
import { scrollToShow } from "../../src/collections/stripScroll";

describe("the scroll that shows a tab", () => {
  // A strip 300 px wide scrolled to 200: it shows 200..500 of its content.
  it.each([
    ["a tab in view stays where it is", 250, 100, 200],
    ["a tab left of the view brings its start to the left edge", 120, 100, 120],
    ["a tab right of the view brings its end to the right edge", 900, 100, 700],
    ["a tab half out at the right edge is brought in", 450, 100, 250],
    ["a tab wider than the view shows its start", 600, 400, 600],
  ])("%s", (_, start, size, expected) => {
    expect(scrollToShow(200, 300, start, size)).toBe(expected);
  });
});
