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

// A stand-in for the desktop shell's bridge: records each command call and delivers events.
export function installFakeShell(): void {
  const calls: [string, unknown][] = [];
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  (window as unknown as Record<string, unknown>).__TOLVANE_SHELL__ = {
    desktop: true,
    invoke: (name: string, args: unknown) => {
      calls.push([name, args]);
      return Promise.resolve(null);
    },
    listen: (event: string, handler: (payload: unknown) => void) => {
      const set = listeners.get(event) ?? new Set();
      listeners.set(event, set);
      const own = (payload: unknown) => handler(payload);
      set.add(own);
      return () => set.delete(own);
    },
    onCloseRequested: () => () => {},
  };
  (window as unknown as Record<string, unknown>).__fakeShell = {
    calls,
    emit: (event: string) => listeners.get(event)?.forEach((handler) => handler(null)),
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
