// @vitest-environment jsdom
import { act } from "react";
import { describe, expect, it } from "vitest";
import { useSidebarSearch, type SidebarSearch } from "../src/app/frame/useSidebarSearch";
import { mount, nextFrame, useComponentTests } from "./support/dom";

useComponentTests();

function start(): () => SidebarSearch {
  let latest: SidebarSearch | undefined;
  function Probe() {
    latest = useSidebarSearch();
    return null;
  }
  mount(<Probe />);
  return () => latest!;
}

const afterPaint = async () => {
  await nextFrame();
  await act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
};

describe("the sidebar search", () => {
  it("shows keys in the field at once and gives the tree the latest text after the paint", async () => {
    const search = start();
    act(() => search().type("u"));
    act(() => search().type("us"));
    expect(search()).toMatchObject({ field: "us", tree: "" });
    await afterPaint();
    expect(search()).toMatchObject({ field: "us", tree: "us" });
  });

  it("sets both at once, and a key still waiting does not bring its text back", async () => {
    const search = start();
    act(() => search().type("abc"));
    act(() => search().set(""));
    expect(search()).toMatchObject({ field: "", tree: "" });
    await afterPaint();
    expect(search().tree).toBe("");
  });
});
