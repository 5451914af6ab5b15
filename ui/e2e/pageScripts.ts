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
  // get_secret and set_secret answer from the fake credential store: a map of reference to value
  // that a write fills when it is answered and a read of a missing item is refused by.
  store?: boolean;
  // The answer waits until the test calls `__fakeShell.release` with the command's name (a
  // credential store waiting on its unlock prompt).
  held?: boolean;
}

// A stand-in for the desktop shell's bridge: answers each command as its behaviour says (by
// default at once with null), records every call with its start and end times, delivers events
// and close requests. Tests change behaviours at run time through `__fakeShell.behave`.
export function installFakeShell(initial: Record<string, FakeBehaviour> = {}): void {
  const calls: [string, unknown][] = [];
  // `delivered`: when the reply text was at hand (an exposed function may take a while to give it).
  const timings: { name: string; start: number; delivered?: number; end?: number }[] = [];
  const behaviours = new Map(Object.entries(initial));
  const secrets = new Map<string, string>();
  const heldCalls = new Map<string, (() => void)[]>();
  const missingSecret =
    "Gizli değer bu cihazda bulunamadı veya erişim reddedildi. Yeniden girip kaydedin.";
  const fromStore = (name: string, args: unknown) => {
    const { reference, value } = args as { reference: string; value: string };
    if (name === "set_secret") {
      secrets.set(reference, value);
      return { reply: null };
    }
    const stored = secrets.get(reference);
    return stored === undefined ? { rejection: missingSecret } : { reply: stored };
  };
  const released = (name: string, held: boolean | undefined) =>
    held
      ? new Promise<void>((resolve) =>
          heldCalls.set(name, [...(heldCalls.get(name) ?? []), resolve]),
        )
      : Promise.resolve();
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const closeHandlers = new Set<() => void>();
  // The message text is built as the shell's bridge builds it, at the same moment, for the cost.
  const answer = (name: string, args: unknown, message: () => string) => {
    message();
    calls.push([name, args]);
    const timing: { name: string; start: number; delivered?: number; end?: number } = {
      name,
      start: performance.now(),
    };
    timings.push(timing);
    const behaviour = behaviours.get(name) ?? {};
    const text = released(name, behaviour.held).then(() =>
      behaviour.replyFrom !== undefined
        ? (window as unknown as Record<string, () => Promise<string>>)[behaviour.replyFrom]()
        : behaviour.replyText,
    );
    return text.then(
      (replyText) =>
        new Promise((resolve, reject) => {
          timing.delivered = performance.now();
          setTimeout(() => {
            timing.end = performance.now();
            const stored = behaviour.store ? fromStore(name, args) : null;
            if (behaviour.reject !== undefined) reject(behaviour.reject);
            else if (stored?.rejection !== undefined) reject(stored.rejection);
            else if (stored) resolve(stored.reply);
            else if (replyText !== undefined) resolve(JSON.parse(replyText));
            else resolve(behaviour.reply ?? null);
          }, behaviour.delayMs ?? 0);
        }),
    );
  };
  (window as unknown as Record<string, unknown>).__TOLVANE_SHELL__ = {
    desktop: true,
    invoke: (name: string, args: unknown) =>
      answer(name, args, () => JSON.stringify({ name, args })),
    // Arguments already written as JSON text are logged as that text; the test reads them.
    invokeJson: (name: string, argsJson: string) =>
      answer(
        name,
        { __json: argsJson },
        () => `{"name":${JSON.stringify(name)},"args":${argsJson}}`,
      ),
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
    secrets,
    release: (name: string) => {
      for (const resolve of heldCalls.get(name) ?? []) resolve();
      heldCalls.delete(name);
    },
    emit: (event: string, payload: unknown = null) =>
      listeners.get(event)?.forEach((handler) => handler(payload)),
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
