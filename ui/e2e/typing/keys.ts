// One measurement of typing: the field is focused in the page, real X key presses are sent to the
// window with xdotool, and the page times them from the first keydown until it is idle after the
// last key's input (a frame and a task later). Page steps run inside the page and use nothing of
// this module but their argument.
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import type { ScreenWindow } from "../screens/pageHelpers";

const run = promisify(execFile);

interface TypingState {
  field: HTMLInputElement | HTMLTextAreaElement;
  before: string;
  start?: number;
  inputs: number;
  done: Promise<number>;
  stop(): void;
}

type TypingWindow = ScreenWindow & { __typing?: TypingState };

export interface Typed {
  // Milliseconds from the first keydown until the page is idle after the last input; null when
  // fewer inputs than keys arrived within the deadline.
  ms: number | null;
  inputs: number;
  before: string;
  after: string;
  focused: boolean;
}

async function xdotool(display: string, args: string[]): Promise<string> {
  const { stdout } = await run("xdotool", args, { env: { ...process.env, DISPLAY: display } });
  return stdout.trim();
}

// Gives the X input focus to the application's window: the keys xdotool types go there.
export async function focusAppWindow(display: string): Promise<void> {
  const ids = await xdotool(display, ["search", "--sync", "--onlyvisible", "--name", "."]);
  await xdotool(display, ["windowfocus", "--sync", ids.split("\n")[0]]);
}

// Sends `text` as key presses all at once, as a fast typist's keys queue up.
export const typeKeys = (display: string, text: string) =>
  xdotool(display, ["type", "--delay", "0", text]);

// Focuses the first shown element of `selector` and puts the caret after the first occurrence
// of `caret` in its value (at its end without one), then listens for `count` inputs.
// Argument: JSON [selector, caret, count].
export async function armField(arg: string): Promise<void> {
  const [selector, caret, count] = JSON.parse(arg) as [string, string, number];
  const w = window as unknown as TypingWindow;
  const s = w.__screens;
  const field = await s.until(
    () => s.pick(selector) as HTMLInputElement | HTMLTextAreaElement | undefined,
    selector,
  );
  field.focus();
  const at = caret ? field.value.indexOf(caret) + caret.length : field.value.length;
  try {
    field.setSelectionRange(at, at);
  } catch {
    // Number fields have no caret to place.
  }
  await s.settle();
  let finish: (ms: number) => void = () => {};
  const state: TypingState = {
    field,
    before: field.value,
    inputs: 0,
    done: new Promise((resolve) => (finish = resolve)),
    stop: () => {
      document.removeEventListener("keydown", onKey, true);
      document.removeEventListener("input", onInput, true);
    },
  };
  const onKey = () => (state.start ??= performance.now());
  const onInput = () => {
    state.inputs += 1;
    if (state.inputs !== count) return;
    requestAnimationFrame(() =>
      setTimeout(() => finish(performance.now() - (state.start ?? 0)), 0),
    );
  };
  document.addEventListener("keydown", onKey, true);
  document.addEventListener("input", onInput, true);
  w.__typing = state;
}

// Waits for the armed measurement's end (at most `deadline` ms) and says what landed.
export async function typedResult(deadline: string): Promise<Typed> {
  const state = (window as unknown as TypingWindow).__typing!;
  const ms = await Promise.race([
    state.done,
    new Promise<null>((resolve) => setTimeout(() => resolve(null), Number(deadline))),
  ]);
  state.stop();
  return {
    ms,
    inputs: state.inputs,
    before: state.before,
    after: state.field.value,
    focused: document.activeElement === state.field,
  };
}
