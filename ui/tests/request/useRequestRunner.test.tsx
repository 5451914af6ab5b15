// @vitest-environment jsdom
import { act } from "react";
import { describe, expect, it, vi } from "vitest";
import { collection, savedRequest } from "../support/workspaceRecords";
import { fire, mount, useComponentTests } from "../support/dom";
import type { RequestRunner } from "../../src/request/requestRunner";
import { useRequestRunner } from "../../src/request/useRequestRunner";
import { fakeEffects, gate, responseFor } from "./runnerFakes";

useComponentTests();

function mountRunner() {
  const { effects, held } = fakeEffects();
  const applyBindings = vi.fn(async () => ({ updates: [], warnings: [] }));
  let runner!: RequestRunner;
  function Probe() {
    const [own, state] = useRequestRunner(applyBindings, effects);
    runner = own;
    return <output>{state.busy ? `busy ${state.busy.requestId}` : "idle"}</output>;
  }
  const mounted = mount(<Probe />);
  return { mounted, effects, held, runner: () => runner };
}

const workspace = { version: 1 as const, activeId: "", collections: [] };
const saved = { ...savedRequest("a", "A"), url: "https://api.test/" };

describe("useRequestRunner", () => {
  it("shows the running send and keeps one runner across renders", async () => {
    const { mounted, held, runner } = mountRunner();
    const first = runner();
    held.send = gate();
    let sending!: Promise<void>;
    act(() => {
      sending = first.run(workspace, collection("c1", "C"), saved);
    });
    expect(mounted.container.textContent).toBe("busy a");
    held.send.resolve(responseFor(saved));
    await act(() => sending);
    expect(mounted.container.textContent).toBe("idle");
    expect(runner()).toBe(first);
  });

  it.each([
    ["the page goes away", () => fire(window, new Event("pagehide"))],
    ["its owner unmounts", (mounted: { unmount(): void }) => mounted.unmount()],
  ] as [string, (mounted: { unmount(): void }) => void][])(
    "stops the running send when %s",
    async (_, leave) => {
      const { mounted, effects, held, runner } = mountRunner();
      held.send = gate();
      let sending!: Promise<void>;
      act(() => {
        sending = runner().run(workspace, collection("c1", "C"), saved);
      });
      await vi.waitFor(() => expect(effects.send).toHaveBeenCalled());
      leave(mounted);
      expect(effects.cancel).toHaveBeenCalledWith("send-1");
      held.send.resolve(responseFor(saved));
      await act(() => sending);
      expect(runner().getState().responses.size).toBe(0);
    },
  );
});
