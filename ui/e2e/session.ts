// One browser and one static server of the built interface per test file, and pages opened on it
// with the instrumentation, the languages and (for the desktop mode) the fake shell.
import type { Page } from "playwright-core";
import type { Workspace } from "../src/core/workspace";
import { afterAll, beforeAll } from "vitest";
import { launchBrowser, watchProblems, type Browser, type PageProblems } from "./browser";
import { dist, requireFreshBuild } from "./freshBuild";
import {
  installFakeShell,
  instrumentPage,
  recordFirstStyle,
  type FakeBehaviour,
} from "./pageScripts";
import { serveInterface, type StaticServer } from "./server";

let server: StaticServer;
let browser: Browser;

export function interfaceOrigin(): string {
  return server.origin;
}

export function browserContext(): Browser["context"] {
  return browser.context;
}

// Registers the file's set-up and tear-down; call once at the top of a test file.
export function useInterfaceSession(): void {
  beforeAll(async () => {
    requireFreshBuild();
    server = await serveInterface(dist);
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });
}

export interface OpenOptions {
  languages?: string[];
  desktop?: boolean;
  shell?: Record<string, FakeBehaviour>;
  firstStyleOf?: string;
  initScripts?: Array<() => void>;
  exposed?: Record<string, () => unknown>;
  // The page's timers and clock are fake from the start, moved on by `page.clock`.
  fakeClock?: boolean;
}

export async function open({
  languages = ["en-US", "en"],
  desktop = false,
  shell = {},
  firstStyleOf,
  initScripts = [],
  exposed = {},
  fakeClock = false,
}: OpenOptions = {}): Promise<{ page: Page; problems: PageProblems }> {
  const page = await browser.context.newPage();
  if (fakeClock) await page.clock.install();
  await page.addInitScript(instrumentPage, languages);
  if (desktop) await page.addInitScript(installFakeShell, shell);
  if (firstStyleOf) await page.addInitScript(recordFirstStyle, firstStyleOf);
  for (const script of initScripts) await page.addInitScript(script);
  for (const [name, provide] of Object.entries(exposed)) await page.exposeFunction(name, provide);
  const problems = watchProblems(page);
  await page.goto(`${server.origin}/`);
  // The page a user works in has the window's focus; menus close when it goes.
  await page.bringToFront();
  await page.locator(".statusbar").waitFor();
  return { page, problems };
}

interface FakeShellHandle {
  calls: [string, unknown][];
  secrets: Map<string, string>;
  release(name: string): void;
  timings: { name: string; start: number; delivered?: number; end?: number }[];
  behave(name: string, behaviour: FakeBehaviour): void;
  emit(event: string, payload?: unknown): void;
  requestClose(): void;
}

// Every call with its arguments; those sent as JSON text are read here.
export const shellCalls = async (page: Page): Promise<[string, unknown][]> =>
  (
    await page.evaluate(
      () => (window as unknown as { __fakeShell: FakeShellHandle }).__fakeShell.calls,
    )
  ).map(([name, args]) => {
    const text = (args as { __json?: string } | null)?.__json;
    return [name, text === undefined ? args : JSON.parse(text)];
  });

// What the native send answers for a JSON body, as the fake shell's reply.
export const jsonResponse = (body: unknown) => ({
  status: 200,
  statusText: "OK",
  headers: [["content-type", "application/json"]],
  body: JSON.stringify(body),
  elapsedMs: 12,
  size: JSON.stringify(body).length,
  truncated: false,
  url: "https://api.test/",
  binary: false,
  contentType: "application/json",
});

// The arguments of every call of one command, in order.
export async function calls(page: Page, name: string): Promise<Record<string, unknown>[]> {
  return (await shellCalls(page))
    .filter(([command]) => command === name)
    .map(([, args]) => args as Record<string, unknown>);
}

// The document of the latest save, if any.
export async function lastSaved(page: Page): Promise<Workspace | undefined> {
  const saves = await calls(page, "save_workspace");
  return (saves.at(-1) as { workspace: Workspace } | undefined)?.workspace;
}

export const shellNames = async (page: Page) => (await shellCalls(page)).map(([name]) => name);

export const shellTimings = (page: Page) =>
  page.evaluate(() => (window as unknown as { __fakeShell: FakeShellHandle }).__fakeShell.timings);

export async function emitShellEvent(page: Page, event: string, payload?: unknown): Promise<void> {
  await page.evaluate(
    ([name, data]) =>
      (window as unknown as { __fakeShell: FakeShellHandle }).__fakeShell.emit(
        name as string,
        data,
      ),
    [event, payload ?? null] as const,
  );
}

export async function requestClose(page: Page): Promise<void> {
  await page.evaluate(() =>
    (window as unknown as { __fakeShell: FakeShellHandle }).__fakeShell.requestClose(),
  );
}

export async function behave(page: Page, name: string, behaviour: FakeBehaviour): Promise<void> {
  await page.evaluate(
    ([command, what]) =>
      (window as unknown as { __fakeShell: FakeShellHandle }).__fakeShell.behave(
        command as string,
        what as FakeBehaviour,
      ),
    [name, behaviour] as const,
  );
}

// Lets the held calls of a command answer.
export async function release(page: Page, name: string): Promise<void> {
  await page.evaluate(
    (command) =>
      (window as unknown as { __fakeShell: FakeShellHandle }).__fakeShell.release(command),
    name,
  );
}

// The fake credential store's items, reference to value.
export const shellSecrets = (page: Page): Promise<Record<string, string>> =>
  page.evaluate(() =>
    Object.fromEntries((window as unknown as { __fakeShell: FakeShellHandle }).__fakeShell.secrets),
  );
