// @vitest-environment jsdom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ElapsedTicker } from "../../src/response/ElapsedTicker";
import { mount, useComponentTests } from "../support/dom";

useComponentTests();
afterEach(() => vi.useRealTimers());

describe("ElapsedTicker", () => {
  it("counts tenths of a second from its appearance, and a new one starts again", () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "performance"] });
    const ticker = mount(<ElapsedTicker key="a" />);
    act(() => vi.advanceTimersByTime(1_300));
    expect(ticker.container.textContent).toBe("1.3s");
    ticker.render(<ElapsedTicker key="b" />);
    expect(ticker.container.textContent).toBe("0.0s");
  });
});
