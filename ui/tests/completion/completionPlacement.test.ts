import { describe, expect, it } from "vitest";
import { placeCompletionList } from "../../src/components/completion/completionPlacement";

const window = { width: 1000, height: 800 };
const field = (left: number, top: number, width = 300, height = 30) => ({
  left,
  top,
  bottom: top + height,
  width,
});

describe("placeCompletionList", () => {
  it.each([
    // field, entries, expected
    ["below the field", field(100, 100), 3, { left: 100, top: 134, width: 300 }],
    ["narrow field widened to 260", field(100, 100, 120), 1, { left: 100, top: 134, width: 260 }],
    ["wide field held at 360", field(100, 100, 700), 1, { left: 100, top: 134, width: 360 }],
    ["right edge, 360 wide", field(900, 100, 500), 1, { left: 632, top: 134, width: 360 }],
    ["right edge, 300 wide", field(900, 100), 1, { left: 692, top: 134, width: 300 }],
    ["left of the window", field(-50, 100), 1, { left: 8, top: 134, width: 300 }],
    // 5 entries: 188 px; 582 + 188 = 770 fits.
    ["exactly fitting below", field(100, 552), 5, { left: 100, top: 586, width: 300 }],
    // 10 entries are capped at 224 px, which do not fit under a field ending at 700.
    ["above the field", field(100, 670), 10, { left: 100, top: 442, width: 300 }],
    [
      "above, held 8 px from the top",
      field(100, 100, 300, 690),
      10,
      { left: 100, top: 8, width: 300 },
    ],
  ])("%s", (_, box, entries, expected) => {
    expect(placeCompletionList(box, entries, window)).toEqual(expected);
  });

  it("keeps the list inside the window for every field position and width", () => {
    for (let left = -100; left <= 1100; left += 50) {
      for (const width of [100, 260, 300, 360, 600]) {
        const placed = placeCompletionList(field(left, 100, width), 3, window);
        expect(placed.left).toBeGreaterThanOrEqual(8);
        expect(placed.left + placed.width).toBeLessThanOrEqual(window.width - 8);
      }
    }
  });
});
