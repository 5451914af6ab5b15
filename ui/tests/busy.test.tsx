// @vitest-environment jsdom
import { act, StrictMode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import { isBusy, withBusy } from "../src/core/busy";
import { useDraft } from "../src/hooks/useDraft";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe("withBusy", () => {
  it("stays busy until every overlapping operation has settled", async () => {
    const first = deferred<string>();
    const second = deferred<string>();
    const a = withBusy(() => first.promise);
    const b = withBusy(() => second.promise);
    expect(isBusy()).toBe(true);

    first.resolve("a");
    await expect(a).resolves.toBe("a");
    expect(isBusy()).toBe(true);

    second.reject("Anahtar zinciri kilitli.");
    await expect(b).rejects.toBe("Anahtar zinciri kilitli.");
    expect(isBusy()).toBe(false);
  });

  it("lowers the count when the operation throws before returning a promise", async () => {
    await expect(
      withBusy(() => {
        throw new Error("boom");
      }),
    ).rejects.toThrow("boom");
    expect(isBusy()).toBe(false);
  });
});

describe("useDraft", () => {
  let root: Root | undefined;
  afterEach(() => {
    act(() => root?.unmount());
    root = undefined;
  });

  function Editor({ open }: { open: boolean }) {
    useDraft(open);
    return null;
  }

  function render(node: React.ReactNode) {
    root ??= createRoot(document.createElement("div"));
    act(() => root!.render(<StrictMode>{node}</StrictMode>));
  }

  it("holds a draft while the flag is true and releases it when the flag turns false", () => {
    render(<Editor open={false} />);
    expect(isBusy()).toBe(false);
    render(<Editor open />);
    expect(isBusy()).toBe(true);
    render(<Editor open={false} />);
    expect(isBusy()).toBe(false);
  });

  it("releases the draft of a component that goes away while holding it", () => {
    render(<Editor open />);
    expect(isBusy()).toBe(true);
    render(null);
    expect(isBusy()).toBe(false);
  });

  it("gives each instance its own draft, so one closing leaves the other's open", () => {
    render(
      <>
        <Editor key="a" open />
        <Editor key="b" open />
      </>,
    );
    render(
      <>
        <Editor key="a" open={false} />
        <Editor key="b" open />
      </>,
    );
    expect(isBusy()).toBe(true);
    render(
      <>
        <Editor key="a" open={false} />
        <Editor key="b" open={false} />
      </>,
    );
    expect(isBusy()).toBe(false);
  });
});
