// The real window for `make screens`: a private X server and the probe build of tolvane-api
// started on it with a temporary HOME, driven through the probe's line protocol (see
// tests/smoke/probe.cpp): "js BODY", "resize W H" and "screenshot PATH". Every wait has a
// deadline; the program and its web engine's helpers are ended with the window.
import { spawn, type ChildProcess } from "node:child_process";
import { chmodSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";

export interface Display {
  name: string;
  stop(): void;
}

// Xvfb on the first free display, with a screen large enough for every window size.
export async function startDisplay(width: number, height: number): Promise<Display> {
  const server = spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", `${width}x${height}x24`, "-nolisten", "tcp", "-noreset"],
    { stdio: ["ignore", "ignore", "ignore", "pipe"] },
  );
  const number = await new Promise<string>((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error("Xvfb did not start")), 15_000);
    server.stdio[3]?.on("data", (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes("\n")) {
        clearTimeout(timer);
        resolve(text.trim());
      }
    });
    server.on("exit", () => reject(new Error("Xvfb ended")));
  });
  return { name: `:${number}`, stop: () => server.kill("SIGTERM") };
}

export interface WindowOptions {
  probe: string;
  display: string;
  // The application's data folder name and the workspace file to start with.
  identifier: string;
  workspace: unknown;
  environment?: Record<string, string>;
}

type Line = { kind: string; payload: string };

export class ProbeWindow {
  private readonly lines: Line[] = [];
  private readonly waiters: (() => void)[] = [];
  private ended = false;

  private constructor(
    private readonly program: ChildProcess,
    private readonly root: string,
  ) {
    createInterface({ input: program.stdout! }).on("line", (line) => {
      if (!line.startsWith("@probe ")) return void process.stderr.write(`tolvane-api: ${line}\n`);
      const rest = line.slice("@probe ".length);
      const space = rest.indexOf(" ");
      const kind = space < 0 ? rest : rest.slice(0, space);
      if (kind === "page") return;
      this.lines.push({ kind, payload: space < 0 ? "" : rest.slice(space + 1) });
      this.waiters.splice(0).forEach((wake) => wake());
    });
    program.on("exit", () => {
      this.ended = true;
      this.waiters.splice(0).forEach((wake) => wake());
    });
  }

  // Starts the program on a fresh HOME holding the workspace, and waits until the interface has
  // rendered.
  static async start(options: WindowOptions): Promise<ProbeWindow> {
    const root = mkdtempSync(join(tmpdir(), "tolvane-screens-"));
    const home = join(root, "home");
    const runtime = join(root, "runtime");
    for (const dir of [".config", ".cache", ".local/state"]) {
      mkdirSync(join(home, dir), { recursive: true });
    }
    const data = join(home, ".local/share", options.identifier);
    mkdirSync(data, { recursive: true, mode: 0o700 });
    writeFileSync(join(data, "workspace.json"), JSON.stringify(options.workspace, null, 2));
    mkdirSync(runtime, { mode: 0o700 });
    chmodSync(runtime, 0o700);
    const program = spawn(options.probe, [], {
      detached: true,
      stdio: ["pipe", "pipe", "inherit"],
      env: {
        PATH: process.env.PATH ?? "/usr/bin:/bin",
        HOME: home,
        XDG_CONFIG_HOME: join(home, ".config"),
        XDG_DATA_HOME: join(home, ".local/share"),
        XDG_CACHE_HOME: join(home, ".cache"),
        XDG_STATE_HOME: join(home, ".local/state"),
        XDG_RUNTIME_DIR: runtime,
        DISPLAY: options.display,
        GDK_BACKEND: "x11",
        NO_AT_BRIDGE: "1",
        LANG: "C.UTF-8",
        // A bus where nothing listens: the window neither joins nor starts a session bus, so it
        // can never hand over to an instance of the application that the user is running.
        DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(root, "no-bus")}`,
        ...options.environment,
      },
    });
    const window = new ProbeWindow(program, root);
    await window.next("load-finished", 30_000);
    await window.js(
      "for (let i = 0; i < 600; i++) {" +
        "  if (document.querySelector('#root > *')) return true;" +
        "  await new Promise((done) => setTimeout(done, 25));" +
        "}" +
        "throw new Error('the interface did not render');",
      20_000,
    );
    return window;
  }

  // The next answer line; throws at the program's end or the deadline.
  private async nextLine(timeout: number): Promise<Line> {
    const deadline = Date.now() + timeout;
    while (this.lines.length === 0) {
      if (this.ended) throw new Error("the window ended");
      const left = deadline - Date.now();
      if (left <= 0) throw new Error(`no answer within ${timeout} ms`);
      await new Promise<void>((wake) => {
        const timer = setTimeout(wake, left);
        this.waiters.push(() => {
          clearTimeout(timer);
          wake();
        });
      });
    }
    return this.lines.shift()!;
  }

  private async next(kind: string, timeout: number): Promise<string> {
    const line = await this.nextLine(timeout);
    if (line.kind !== kind) throw new Error(`answer "${line.kind} ${line.payload}" for "${kind}"`);
    return line.payload;
  }

  async command(line: string, answer: string, timeout = 30_000): Promise<string> {
    this.program.stdin!.write(`${line}\n`);
    return this.next(answer, timeout);
  }

  // Runs `body` as an async function in the page; its result as JSON.
  async js(body: string, timeout = 30_000): Promise<unknown> {
    this.program.stdin!.write(`js ${body.replace(/\n/g, " ")}\n`);
    const line = await this.nextLine(timeout);
    if (line.kind === "js-error") throw new Error(`script failed: ${line.payload}`);
    if (line.kind !== "js") throw new Error(`answer "${line.kind} ${line.payload}" to a script`);
    return JSON.parse(line.payload);
  }

  // Runs a page step (a function serialised into the page) with its argument.
  step(fn: (arg: string) => Promise<unknown> | unknown, arg = ""): Promise<unknown> {
    return this.js(`return await (${fn.toString()})(${JSON.stringify(arg)});`);
  }

  async resize(width: number, height: number): Promise<void> {
    await this.command(`resize ${width} ${height}`, "resize");
    await this.js(
      `for (let i = 0; i < 400; i++) {` +
        `  if (innerWidth === ${width} && innerHeight === ${height}) return true;` +
        `  await new Promise((done) => setTimeout(done, 25));` +
        `}` +
        `throw new Error('the page is ' + innerWidth + ' x ' + innerHeight);`,
    );
  }

  async screenshot(path: string): Promise<void> {
    await this.command(`screenshot ${path}`, "screenshot");
  }

  close(): void {
    if (!this.ended && this.program.pid !== undefined) process.kill(-this.program.pid, "SIGKILL");
    rmSync(this.root, { recursive: true, force: true });
  }
}
