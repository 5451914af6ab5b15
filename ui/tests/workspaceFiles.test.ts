// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import type { DesktopBridge } from "../src/core/shell";

type Commands = typeof import("../src/core/commands");

async function load(reply?: (name: string, args: Record<string, unknown>) => Promise<unknown>) {
  vi.resetModules();
  const invoke = vi.fn(reply ?? (async () => null));
  if (reply) {
    const bridge: DesktopBridge = {
      desktop: true,
      invoke,
      listen: () => () => {},
      onCloseRequested: () => () => {},
    };
    window.__TOLVANE_SHELL__ = bridge;
  } else {
    delete window.__TOLVANE_SHELL__;
  }
  const commands: Commands = await import("../src/core/commands");
  return { commands, invoke };
}

const incompatible = "Incompatible workspace file; it was not overwritten.";
const good = { version: 1, activeId: "", collections: [{ requests: [], variables: [] }] };

afterEach(() => {
  delete window.__TOLVANE_SHELL__;
  localStorage.clear();
});

describe("loading checks the document before anything uses it", () => {
  it.each<[string, unknown, string | null]>([
    ["a valid document", good, null],
    ["nothing stored", null, null],
    ["version 2", { ...good, version: 2 }, incompatible],
    ["collections not a list", { ...good, collections: {} }, incompatible],
    ["a collection that is text", { ...good, collections: ["x"] }, incompatible],
    ["a collection that is null", { ...good, collections: [null] }, incompatible],
    ["requests missing", { ...good, collections: [{ variables: [] }] }, incompatible],
    [
      "variables not a list",
      { ...good, collections: [{ requests: [], variables: 1 }] },
      incompatible,
    ],
    ["a document that is a list", [good], incompatible],
    ["flows that are not a list", { ...good, flows: {} }, "Up to 100 flows are supported."],
  ])("%s", async (_, document, error) => {
    for (const desktop of [true, false]) {
      const { commands } = await load(desktop ? async () => document : undefined);
      if (!desktop && document !== null) {
        localStorage.setItem("zintu-preview", JSON.stringify(document));
      }
      const loading = commands.loadWorkspace();
      if (error === null) await expect(loading).resolves.toEqual(document);
      else await expect(loading).rejects.toThrow(error);
    }
  });

  it("a recovered document passes the same check", async () => {
    const { commands } = await load(async () => ({ version: 3 }));
    await expect(commands.recoverWorkspace()).rejects.toThrow(incompatible);
  });
});

describe("the save queue", () => {
  it("runs saves and recoveries one at a time in the order asked, past failures", async () => {
    const events: string[] = [];
    const answers: Array<() => void> = [];
    const { commands } = await load(async (name, args) => {
      const label = `${name}:${(args.workspace as { activeId?: string } | undefined)?.activeId ?? ""}`;
      events.push(`start ${label}`);
      await new Promise<void>((resolve) => answers.push(resolve));
      events.push(`end ${label}`);
      if (label === "save_workspace:b") throw "Disk dolu";
      return name === "recover_workspace" ? good : null;
    });
    const first = commands.saveWorkspace({ ...good, activeId: "a" } as never);
    const second = commands.saveWorkspace({ ...good, activeId: "b" } as never);
    const third = commands.recoverWorkspace();
    const fourth = commands.saveWorkspace(() => ({ ...good, activeId: "d" }) as never);
    for (let i = 0; i < 4; i += 1) {
      await vi.waitFor(() => expect(answers.length).toBe(i + 1));
      answers[i]();
    }
    await expect(first).resolves.toBeNull();
    await expect(second).rejects.toBe("Disk dolu");
    await expect(third).resolves.toEqual(good);
    await expect(fourth).resolves.toBeNull();
    expect(events).toEqual([
      "start save_workspace:a",
      "end save_workspace:a",
      "start save_workspace:b",
      "end save_workspace:b",
      "start recover_workspace:",
      "end recover_workspace:",
      "start save_workspace:d",
      "end save_workspace:d",
    ]);
  });

  it("a save whose document is taken at its start and is none writes nothing", async () => {
    const { commands, invoke } = await load(async () => null);
    await expect(commands.saveWorkspace(() => null)).resolves.toBeNull();
    expect(invoke).not.toHaveBeenCalled();
  });

  it("never hands a lone surrogate or a number that is not finite to the native side", async () => {
    const { commands, invoke } = await load(async () => null);
    const document = {
      ...good,
      activeId: "x\uD800",
      preferences: { sidebarWidth: Number.NaN, panelHeight: Infinity },
      tabs: ["\uDC00a", "ok \uD83D\uDE00"],
    };
    await commands.saveWorkspace(document as never);
    const sent = invoke.mock.calls[0][1].workspace as typeof document;
    expect(sent.activeId).toBe("x\uFFFD");
    expect(sent.preferences).toEqual({ sidebarWidth: 0, panelHeight: 0 });
    expect(sent.tabs).toEqual(["\uFFFDa", "ok \uD83D\uDE00"]);
    expect(document.activeId).toBe("x\uD800"); // the workspace in memory is left alone
  });
});
