// Helpers the screen steps use inside the page, installed as `window.__screens` by a script run
// in the page (so both the browser tests and the real window's probe can run the same steps).
// Controls are found by their structure, and by their names in Turkish or English where a
// structure alone does not tell them apart.

export type PageName = "requests" | "flows" | "history" | "settings";

export interface ScreenHelpers {
  // Calls `find` every 25 ms until it gives something; throws naming `what` after 10 s.
  until<T>(find: () => T | null | undefined | false, what: string): Promise<T>;
  // Two animation frames and a task: whatever a click set in motion has rendered.
  settle(): Promise<void>;
  shown(element: Element | null | undefined): element is HTMLElement;
  // The first shown element of `selector` whose accessible name or text matches `name`.
  pick(selector: string, name?: RegExp): HTMLElement | undefined;
  // Waits for that element, clicks it and lets the page settle.
  press(selector: string, name?: RegExp): Promise<HTMLElement>;
  // Types `text` into a field as a user's input would arrive.
  type(field: HTMLInputElement | HTMLTextAreaElement, text: string): void;
  // A key press on the focused element, bubbling to the window.
  key(key: string, init?: KeyboardEventInit): Promise<void>;
  // A right click on the element's middle.
  contextMenu(element: Element): Promise<void>;
  showPage(page: PageName): Promise<void>;
  // Shows the page, presses the first shown element of `target`, and waits for `ready`.
  reach(page: PageName, target: string, ready: string): Promise<void>;
  // Shows the request in the editor through the sidebar.
  openRequest(id: string): Promise<void>;
  // The selected request panel ("Params", "Headers", "Auth", "Body", "Extract", "Organize",
  // "Settings", by position).
  requestPanel(index: number): Promise<void>;
  // Closes the frame's dialog with its close button, or a tree dialog with its cancel button.
  closeDialog(): Promise<void>;
}

export interface ScreenWindow {
  __screens: ScreenHelpers;
}

export function installScreenHelpers(): void {
  const wait = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));
  const frame = () => new Promise<void>((done) => requestAnimationFrame(() => done()));
  const nameOf = (element: Element) =>
    (element.getAttribute("aria-label") ?? element.textContent ?? "").replace(/\s+/g, " ").trim();
  const shown = (element: Element | null | undefined): element is HTMLElement =>
    element instanceof HTMLElement &&
    element.getClientRects().length > 0 &&
    getComputedStyle(element).visibility === "visible";
  const until = async <T>(find: () => T | null | undefined | false, what: string): Promise<T> => {
    for (let attempt = 0; attempt < 400; attempt += 1) {
      const found = find();
      if (found) return found;
      await wait(25);
    }
    throw new Error(`not found: ${what}`);
  };
  const settle = async () => {
    await frame();
    await frame();
    await wait(0);
  };
  const pick = (selector: string, name?: RegExp) =>
    [...document.querySelectorAll(selector)].find(
      (element): element is HTMLElement =>
        shown(element) && (name === undefined || name.test(nameOf(element))),
    );
  const press = async (selector: string, name?: RegExp) => {
    const element = await until(
      () => {
        const found = pick(selector, name);
        return found && !(found as HTMLButtonElement).disabled ? found : undefined;
      },
      `${selector} ${name ?? ""}`,
    );
    element.click();
    await settle();
    return element;
  };
  const type = (field: HTMLInputElement | HTMLTextAreaElement, text: string) => {
    const prototype =
      field instanceof HTMLTextAreaElement
        ? HTMLTextAreaElement.prototype
        : HTMLInputElement.prototype;
    Object.getOwnPropertyDescriptor(prototype, "value")?.set?.call(field, text);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  };
  const key = async (name: string, init: KeyboardEventInit = {}) => {
    const target = document.activeElement ?? document.body;
    target.dispatchEvent(
      new KeyboardEvent("keydown", { key: name, bubbles: true, cancelable: true, ...init }),
    );
    await settle();
  };
  const contextMenu = async (element: Element) => {
    const box = element.getBoundingClientRect();
    element.dispatchEvent(
      new MouseEvent("contextmenu", {
        bubbles: true,
        cancelable: true,
        button: 2,
        clientX: box.left + Math.min(40, box.width / 2),
        clientY: box.top + box.height / 2,
      }),
    );
    await settle();
  };
  const railButtons: Record<PageName, () => HTMLElement | undefined> = {
    requests: () => document.querySelectorAll<HTMLElement>(".rail > .rail-button")[0],
    flows: () => document.querySelectorAll<HTMLElement>(".rail > .rail-button")[1],
    history: () => document.querySelectorAll<HTMLElement>(".rail > .rail-button")[2],
    settings: () => document.querySelector<HTMLElement>(".rail-bottom .rail-button") ?? undefined,
  };
  const pageShown: Record<PageName, () => boolean> = {
    requests: () => shown(document.querySelector(".request-editor")),
    flows: () => shown(document.querySelector(".flows-page .flow-main")),
    history: () => shown(document.querySelector(".history-page")),
    settings: () => shown(document.querySelector(".settings-page .settings-content")),
  };
  const showPage = async (page: PageName) => {
    if (pageShown[page]()) return;
    (await until(railButtons[page], `the rail's ${page} button`)).click();
    await until(pageShown[page], `the ${page} page`);
    await settle();
  };
  const reach = async (page: PageName, target: string, ready: string) => {
    await showPage(page);
    await press(target);
    await until(() => pick(ready), ready);
    await settle();
  };
  const openRequest = async (id: string) => {
    await showPage("requests");
    const tab = () => document.getElementById(`request-tab-${id}`);
    if (tab()?.getAttribute("aria-selected") !== "true") {
      await press(`.sidebar .request-item[data-request-id="${id}"]`);
      await until(() => tab()?.getAttribute("aria-selected") === "true", `the tab of ${id}`);
    }
    await settle();
  };
  const requestPanel = async (index: number) => {
    const tab = await until(
      () => document.querySelectorAll<HTMLElement>(".request-tabs > [role=tab]")[index],
      `request panel ${index}`,
    );
    if (tab.getAttribute("aria-selected") !== "true") tab.click();
    await until(() => tab.getAttribute("aria-selected") === "true", `request panel ${index}`);
    await settle();
  };
  const closeDialog = async () => {
    const close =
      pick(".modal-backdrop .modal-heading button", /^(Kapat|Close)$/) ??
      pick(".tree-action-dialog .modal-footer button.secondary");
    close?.click();
    await until(() => !pick(".modal-backdrop"), "the dialog to close");
    await settle();
  };
  (window as unknown as ScreenWindow).__screens = {
    until,
    settle,
    shown,
    pick,
    press,
    type,
    key,
    contextMenu,
    showPage,
    reach,
    openRequest,
    requestPanel,
    closeDialog,
  };
}
