import { describe, expect, it } from "vitest";
import { placeMenu } from "../../src/components/menus/menuPlacement";

const window = { width: 1000, height: 800 };
const menu = { width: 240, height: 200 };

describe("placeMenu", () => {
  it.each([
    ["at the pointer", 100, 100, { left: 100, top: 100 }],
    ["near the bottom-right corner", 990, 790, { left: 752, top: 592 }],
    ["exactly fitting", 752, 592, { left: 752, top: 592 }],
    ["beyond the top-left", -20, 3, { left: 8, top: 8 }],
  ])("%s", (_, x, y, expected) => {
    expect(placeMenu(x, y, menu, window)).toEqual(expected);
  });

  it("keeps an 8 px margin at the top and left when the window is smaller than the menu", () => {
    expect(placeMenu(50, 50, menu, { width: 200, height: 150 })).toEqual({ left: 8, top: 8 });
  });
});
