// Scripts run in the page before the interface loads. They are serialised into the page, so they
// use nothing from this module's scope.

// Records every policy violation, and lets a test choose the system's language list and change it
// later (followed by a "languagechange" event).
export function instrumentPage(initialLanguages: string[]): void {
  const w = window as unknown as { __violations: string[]; __languages: string[] };
  w.__violations = [];
  w.__languages = initialLanguages;
  document.addEventListener("securitypolicyviolation", (event) => {
    w.__violations.push(`${event.violatedDirective} ${event.blockedURI}`);
  });
  Object.defineProperty(Navigator.prototype, "languages", {
    configurable: true,
    get: () => w.__languages,
  });
}

// How the fake shell answers one command: after a delay, with a reply or a rejection text.
export interface FakeBehaviour {
  delayMs?: number;
  reply?: unknown;
  replyText?: string; // a reply as JSON text, parsed when it is delivered, as the shell's is
  replyFrom?: string; // the name of a function the test exposed, whose result is the reply text
  reject?: string;
}

// A stand-in for the desktop shell's bridge: answers each command as its behaviour says (by
// default at once with null), records every call with its start and end times, delivers events
// and close requests. Tests change behaviours at run time through `__fakeShell.behave`.
export function installFakeShell(initial: Record<string, FakeBehaviour> = {}): void {
  const calls: [string, unknown][] = [];
  // `delivered`: when the reply text was at hand (an exposed function may take a while to give it).
  const timings: { name: string; start: number; delivered?: number; end?: number }[] = [];
  const behaviours = new Map(Object.entries(initial));
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const closeHandlers = new Set<() => void>();
  (window as unknown as Record<string, unknown>).__TOLVANE_SHELL__ = {
    desktop: true,
    invoke: (name: string, args: unknown) => {
      // The shell's bridge writes every call as JSON text; so does this one, at the same moment.
      JSON.stringify({ name, args });
      calls.push([name, args]);
      const timing: { name: string; start: number; delivered?: number; end?: number } = {
        name,
        start: performance.now(),
      };
      timings.push(timing);
      const behaviour = behaviours.get(name) ?? {};
      const text =
        behaviour.replyFrom !== undefined
          ? (window as unknown as Record<string, () => Promise<string>>)[behaviour.replyFrom]()
          : Promise.resolve(behaviour.replyText);
      return text.then(
        (replyText) =>
          new Promise((resolve, reject) => {
            timing.delivered = performance.now();
            setTimeout(() => {
              timing.end = performance.now();
              if (behaviour.reject !== undefined) reject(behaviour.reject);
              else if (replyText !== undefined) resolve(JSON.parse(replyText));
              else resolve(behaviour.reply ?? null);
            }, behaviour.delayMs ?? 0);
          }),
      );
    },
    listen: (event: string, handler: (payload: unknown) => void) => {
      const set = listeners.get(event) ?? new Set();
      listeners.set(event, set);
      const own = (payload: unknown) => handler(payload);
      set.add(own);
      return () => set.delete(own);
    },
    onCloseRequested: (handler: () => void) => {
      const own = () => handler();
      closeHandlers.add(own);
      return () => closeHandlers.delete(own);
    },
  };
  (window as unknown as Record<string, unknown>).__fakeShell = {
    calls,
    timings,
    behave: (name: string, behaviour: FakeBehaviour) => behaviours.set(name, behaviour),
    emit: (event: string) => listeners.get(event)?.forEach((handler) => handler(null)),
    requestClose: () => closeHandlers.forEach((handler) => handler()),
    listenerCount: (event: string) => listeners.get(event)?.size ?? 0,
  };
}

// Notes the computed background of the first element with the class as it enters the document,
// before anything else can run: proof that its style sheet was in place at its first render.
export function recordFirstStyle(className: string): void {
  const w = window as unknown as { __firstStyle: Record<string, string> };
  w.__firstStyle = {};
  new MutationObserver(() => {
    const element = document.querySelector(`.${className}`);
    if (element && !(className in w.__firstStyle)) {
      w.__firstStyle[className] = getComputedStyle(element).backgroundColor;
    }
  }).observe(document, { childList: true, subtree: true });
}
