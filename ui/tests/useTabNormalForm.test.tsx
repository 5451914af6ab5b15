// @vitest-environment jsdom
import { useRef, useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { useTabNormalForm } from "../src/collections/useTabNormalForm";
import type { Workspace } from "../src/core/workspace";
import { mount, useComponentTests } from "./support/dom";
import { collection, savedRequest } from "./support/workspaceRecords";

useComponentTests();

const collections = [
  collection("one", "Bir", { requests: ["a", "b"].map((id) => savedRequest(id, id)) }),
];

// The root's store update is one function for the root's life; the probe's is too, applied to
// the workspace of the latest render.
function Probe(props: { ready: boolean; workspace: Workspace; write: (next: Workspace) => void }) {
  const latest = useRef(props);
  latest.current = props;
  const [edit] = useState(() => (update: (current: Workspace) => Workspace) => {
    const { workspace, write } = latest.current;
    const next = update(workspace);
    if (next !== workspace) write(next);
  });
  useTabNormalForm(props.ready, props.workspace, edit);
  return null;
}

describe("useTabNormalForm", () => {
  it("writes the normal form once loaded, and again when the active request or collections change", () => {
    const write = vi.fn();
    const first: Workspace = { version: 1, activeId: "a", collections, tabs: ["gone"] };
    const view = mount(<Probe ready={false} workspace={first} write={write} />);
    expect(write).not.toHaveBeenCalled();

    view.render(<Probe ready workspace={first} write={write} />);
    expect(write).toHaveBeenLastCalledWith({ ...first, tabs: ["a"] });
    write.mockClear();

    // Neither the active request nor the collections changed: the stale list stays as stored.
    view.render(<Probe ready workspace={{ ...first, flows: [] }} write={write} />);
    expect(write).not.toHaveBeenCalled();

    view.render(<Probe ready workspace={{ ...first, activeId: "b" }} write={write} />);
    expect(write).toHaveBeenLastCalledWith({ ...first, activeId: "b", tabs: ["b"] });

    const withoutA = [collection("one", "Bir", { requests: [savedRequest("b", "b")] })];
    const second: Workspace = { ...first, tabs: ["a", "b"], activeId: "b" };
    view.render(<Probe ready workspace={second} write={write} />);
    write.mockClear();
    view.render(<Probe ready workspace={{ ...second, collections: withoutA }} write={write} />);
    expect(write).toHaveBeenLastCalledWith({ ...second, collections: withoutA, tabs: ["b"] });
  });
});
