// Every page and dialog of the window in a state with content, as steps that run inside the page
// over the helpers of pageHelpers.ts and the workspace of workspace.ts: the browser sweep checks
// each screen's layout, `make screens` photographs each in the real window. A screen's `enter`
// starts from the requests page with nothing open; its `leave` returns there. Steps run in the
// page, so they use nothing of this module but their argument.
import type { PageName, ScreenWindow } from "./pageHelpers";
import { importText, type Language, type Theme } from "./workspace";

// The dark look in Turkish and the light look in English: both languages' texts at every size.
export const looks: { theme: Theme; language: Language }[] = [
  { theme: "dark", language: "tr" },
  { theme: "light", language: "en" },
];

// The window's sizes, from the smallest it is used at up.
export const windowSizes = [
  { width: 1024, height: 700 },
  { width: 1440, height: 900 },
  { width: 1920, height: 1080 },
];

// A step run in the page with the screen's argument.
export type PageStep = (arg: string) => Promise<void>;

export interface Screen {
  name: string;
  arg?: string;
  enter: PageStep;
  leave?: PageStep;
}

// Sends the request `id` from the editor and waits for its answer (a response or an error).
export async function sendRequest(id: string): Promise<void> {
  const s = (window as unknown as ScreenWindow).__screens;
  await s.openRequest(id);
  await s.press(".url-row .send:not(.cancel)");
  await s.until(
    () =>
      s.pick(".url-row .send:not(.cancel)") &&
      (s.pick(".response-section .response-heading .status") ??
        s.pick(".response-section .request-error-card")),
    `the answer of ${id}`,
  );
  await s.settle();
}

// Runs the first flow to its end.
export async function runFlow(): Promise<void> {
  const s = (window as unknown as ScreenWindow).__screens;
  await s.showPage("flows");
  await s.press(".flow-list .flow-entry");
  await s.press(".flow-toolbar .flow-run-button", /^(Çalıştır|Run)$/);
  await s.until(() => s.pick(".flow-phase.phase-completed, .flow-phase.phase-failed"), "run end");
  await s.showPage("requests");
}

// Two frames after the last change, so that what is shown has been painted.
export async function painted(): Promise<void> {
  const s = (window as unknown as ScreenWindow).__screens;
  await s.settle();
  await s.settle();
}

// Waits until the frame is up.
export async function frameReady(): Promise<void> {
  const s = (window as unknown as ScreenWindow).__screens;
  await s.until(() => s.pick(".statusbar") && s.pick(".request-editor"), "the frame");
}

const toRequests: PageStep = async () => {
  const s = (window as unknown as ScreenWindow).__screens;
  await s.showPage("requests");
};

const closeDialog: PageStep = async () => {
  const s = (window as unknown as ScreenWindow).__screens;
  await s.closeDialog();
};

const escape: PageStep = async () => {
  const s = (window as unknown as ScreenWindow).__screens;
  await s.key("Escape");
  await s.until(() => !s.pick(".tree-context-menu, .command-backdrop"), "the layer to close");
};

// A screen reached by one press on a page: the page, what is pressed, what shows it is there.
const reached = (
  name: string,
  [page, target, ready]: [PageName, string, string],
  leave: PageStep = toRequests,
): Screen => ({
  name,
  arg: JSON.stringify([page, target, ready]),
  enter: async (arg) => {
    const s = (window as unknown as ScreenWindow).__screens;
    const [where, press, shown] = JSON.parse(arg) as [PageName, string, string];
    await s.reach(where, press, shown);
  },
  leave,
});

const response = (name: string, id: string): Screen => ({
  name: `requests · ${name}`,
  arg: id,
  enter: async (request) => {
    const s = (window as unknown as ScreenWindow).__screens;
    await s.openRequest(request);
    await s.until(
      () =>
        s.pick(".response-section .code-line") ??
        s.pick(".response-section .request-error-card") ??
        (s.pick(".binary-preview") as HTMLImageElement | undefined)?.naturalWidth,
      `the answer of ${request}`,
    );
    // A failed send shows its error's details, the native message among them.
    const details = s.pick(".request-error-card details") as HTMLDetailsElement | undefined;
    if (details && !details.open) {
      details.open = true;
      await s.settle();
    }
  },
});

// The panels of the editor in their order in the tab row.
const panels = ["params", "headers", "auth", "body", "bindings", "organize", "settings"];

const panel = (name: string): Screen => ({
  name: `requests · ${name} panel`,
  arg: String(panels.indexOf(name)),
  enter: async (index) => {
    const s = (window as unknown as ScreenWindow).__screens;
    await s.openRequest("create");
    await s.requestPanel(Number(index));
  },
  leave: async () => {
    const s = (window as unknown as ScreenWindow).__screens;
    await s.requestPanel(0);
  },
});

const settingsSection = (name: string, index: number): Screen => ({
  name: `settings · ${name}`,
  arg: String(index),
  enter: async (position) => {
    const s = (window as unknown as ScreenWindow).__screens;
    await s.showPage("settings");
    const button = await s.until(
      () => document.querySelectorAll<HTMLElement>(".settings-nav > button")[Number(position)],
      "the section's button",
    );
    button.click();
    await s.until(() => button.classList.contains("selected"), "the section");
    await s.settle();
  },
  leave: toRequests,
});

// A frame dialog opened by a button of the request editor's tab row (by position).
const editorDialog = (name: string, index: number): Screen => ({
  name: `dialog · ${name}`,
  arg: String(index),
  enter: async (position) => {
    const s = (window as unknown as ScreenWindow).__screens;
    await s.openRequest("create");
    await s
      .until(
        () =>
          document.querySelectorAll<HTMLElement>(".request-tab-actions > button")[Number(position)],
        "the dialog's button",
      )
      .then((button) => button.click());
    await s.until(() => s.pick(".modal-backdrop [role=dialog]"), "the dialog");
    await s.settle();
  },
  leave: closeDialog,
});

// A tree dialog opened from a node's menu: the node's selector and the item's names.
const treeDialog = (name: string, node: string, item: string): Screen => ({
  name: `dialog · ${name}`,
  arg: JSON.stringify([node, item]),
  enter: async (arg) => {
    const s = (window as unknown as ScreenWindow).__screens;
    const [selector, names] = JSON.parse(arg) as [string, string];
    await s.showPage("requests");
    await s.contextMenu(await s.until(() => s.pick(selector), selector));
    await s.press(".tree-context-menu [role=menuitem]", new RegExp(`^(${names})$`));
    await s.until(() => s.pick(".tree-action-dialog"), "the dialog");
    await s.settle();
  },
  leave: closeDialog,
});

export const screens: Screen[] = [
  response("JSON response", "orders"),
  {
    name: "requests · response headers",
    enter: async () => {
      const s = (window as unknown as ScreenWindow).__screens;
      await s.openRequest("orders");
      await s.press(".response-tabs > button", /^Headers/);
      await s.until(() => s.pick(".response-headers"), "the headers");
    },
    leave: async () => {
      const s = (window as unknown as ScreenWindow).__screens;
      await s.press(".response-tabs > button", /^Body/);
    },
  },
  response("text response", "health"),
  response("HTML response", "status"),
  response("image response", "image"),
  response("failed send", "failing"),
  panel("params"),
  panel("headers"),
  panel("auth"),
  {
    name: "requests · JSON body table",
    enter: async () => {
      const s = (window as unknown as ScreenWindow).__screens;
      await s.openRequest("create");
      await s.requestPanel(3);
      await s.press(".json-view-switch > button", /(Tablo|Table)/);
      await s.until(() => s.pick(".json-table tbody tr"), "the JSON table");
    },
    leave: async () => {
      const s = (window as unknown as ScreenWindow).__screens;
      await s.press(".json-view-switch > button", /(Metin|Text)/);
      await s.requestPanel(0);
    },
  },
  panel("bindings"),
  panel("organize"),
  panel("settings"),
  reached("history · entry opened", [
    "history",
    ".history-list .history-item",
    ".history-detail .code-line",
  ]),
  reached("flows · run finished", ["flows", ".flow-board .flow-node", ".flow-result .code-line"]),
  {
    name: "flows · step editor",
    enter: async () => {
      const s = (window as unknown as ScreenWindow).__screens;
      await s.showPage("flows");
      await s.press(".flow-board .flow-node");
      await s.press(".flow-tabs > button");
      await s.until(() => s.pick(".flow-step-editor"), "the step editor");
    },
    leave: toRequests,
  },
  reached(
    "flows · stored report",
    ["flows", ".flow-run-history li button", ".flow-run-history .code-line"],
    async () => {
      const s = (window as unknown as ScreenWindow).__screens;
      await s.press(".flow-run-history li button.active");
      await s.showPage("requests");
    },
  ),
  {
    name: "flows · run paused",
    enter: async () => {
      const s = (window as unknown as ScreenWindow).__screens;
      await s.showPage("flows");
      await s.press(".flow-toolbar .flow-run-button", /^(Hata ayıkla|Debug)$/);
      await s.until(() => s.pick(".flow-phase.phase-paused"), "the paused run");
      await s.settle();
    },
    leave: async () => {
      const s = (window as unknown as ScreenWindow).__screens;
      await s.press(".flow-toolbar .flow-run-button", /^(Devam|Continue)$/);
      await s.until(() => s.pick(".flow-phase.phase-completed, .flow-phase.phase-failed"), "end");
      await s.showPage("requests");
    },
  },
  settingsSection("appearance", 0),
  settingsSection("updates", 1),
  settingsSection("data and privacy", 2),
  settingsSection("release notes", 3),
  settingsSection("about", 4),
  {
    name: "dialog · recovery confirmation",
    enter: async () => {
      const s = (window as unknown as ScreenWindow).__screens;
      await s.showPage("settings");
      await s.press(".settings-nav > button", /^(Veriler ve gizlilik|Data and privacy)$/);
      await s.press(".settings-content button", /(Önceki yedeği kurtar|Recover previous backup)/);
      await s.until(() => s.pick("[role=alertdialog]"), "the confirmation");
    },
    leave: async () => {
      const s = (window as unknown as ScreenWindow).__screens;
      await s.press("[role=alertdialog] button", /^(Vazgeç|Cancel)$/);
      await s.showPage("requests");
    },
  },
  {
    name: "dialog · import preview",
    arg: importText,
    enter: async (source) => {
      const s = (window as unknown as ScreenWindow).__screens;
      await s.showPage("requests");
      await s.press(".topbar-tools button", /(İçe aktar|Import)$/);
      const dialog = await s.until(() => s.pick(".modal-backdrop [role=dialog]"), "the dialog");
      if (!s.pick(".import-preview")) {
        const text = dialog.querySelector("textarea");
        if (text) s.type(text, source);
        await s.settle();
        await s.press(".modal-footer button", /(İçeriği incele|Inspect content)/);
      }
      await s.until(() => s.pick(".import-preview"), "the preview");
    },
    leave: closeDialog,
  },
  // The preview's secret variable cannot be stored: the window has no keyring to reach.
  {
    name: "dialog · import refused",
    arg: importText,
    enter: async () => {
      const s = (window as unknown as ScreenWindow).__screens;
      await s.showPage("requests");
      await s.press(".topbar-tools button", /(İçe aktar|Import)$/);
      await s.until(() => s.pick(".import-preview"), "the preview");
      await s.press(".modal-footer button", /(isteği aktar|to import)$/);
      await s.until(() => s.pick(".import-dialog .error-banner"), "the refusal");
      await s.settle();
    },
    // Editing the text clears the refusal and the preview, so the preview screen starts afresh.
    leave: async (source) => {
      const s = (window as unknown as ScreenWindow).__screens;
      const text = s.pick(".import-dialog textarea");
      if (text) s.type(text as HTMLTextAreaElement, source);
      await s.settle();
      await s.closeDialog();
    },
  },
  reached(
    "palette",
    [
      "requests",
      '.topbar-tools button:is([aria-label="Komut araması"], [aria-label="Command search"])',
      ".command-palette [role=option]",
    ],
    escape,
  ),
  {
    name: "context menu",
    enter: async () => {
      const s = (window as unknown as ScreenWindow).__screens;
      await s.showPage("requests");
      await s.contextMenu(
        await s.until(() => s.pick('.sidebar .request-item[data-request-id="orders"]'), "row"),
      );
      await s.until(() => s.pick(".tree-context-menu"), "the menu");
      s.pick(".tree-context-menu [role=menuitem]")?.focus();
    },
    leave: escape,
  },
  editorDialog("dynamic values", 0),
  editorDialog("variables", 1),
  {
    name: "dialog · bind to variable",
    enter: async () => {
      const s = (window as unknown as ScreenWindow).__screens;
      await s.openRequest("orders");
      await s.press(".response-tools button.secondary");
      await s.until(() => s.pick(".modal-backdrop [role=dialog]"), "the dialog");
      await s.settle();
    },
    leave: closeDialog,
  },
  reached(
    "dialog · collection settings",
    [
      "requests",
      '.collection-heading[data-collection-id="shop"] > button.icon',
      ".modal-backdrop [role=dialog]",
    ],
    closeDialog,
  ),
  treeDialog(
    "rename",
    '.sidebar .request-item[data-request-id="orders"]',
    "Yeniden adlandır…|Rename…",
  ),
  treeDialog(
    "new folder",
    '.collection-heading[data-collection-id="shop"]',
    "Yeni klasör…|New folder…",
  ),
  treeDialog(
    "delete",
    '.sidebar .request-item[data-request-id="orders"]',
    "İsteği sil…|Delete request…",
  ),
  // The undo bar of a deleted collection, with a toast raised while it shows.
  {
    name: "undo bar and toast",
    enter: async () => {
      const s = (window as unknown as ScreenWindow).__screens;
      await s.openRequest("orders");
      await s.contextMenu(
        await s.until(() => s.pick('.collection-heading[data-collection-id="internal"]'), "row"),
      );
      await s.press(
        ".tree-context-menu [role=menuitem]",
        /^(Koleksiyonu sil…|Delete collection…)$/,
      );
      await s.press(".tree-action-dialog .modal-footer button", /^(Sil|Delete)$/);
      await s.until(() => s.pick(".delete-undo"), "the undo bar");
      await s.contextMenu(
        await s.until(() => s.pick('.sidebar .request-item[data-request-id="orders"]'), "row"),
      );
      await s.press(".tree-context-menu [role=menuitem]", /^(URL’yi kopyala|Copy URL)$/);
      await s.until(() => s.pick(".toast"), "the toast");
      await s.settle();
    },
    leave: async () => {
      const s = (window as unknown as ScreenWindow).__screens;
      await s.press(".delete-undo button", /^(Geri al|Undo)$/);
      await s.until(() => !s.pick(".delete-undo, .toast"), "the bar and the toast to go");
    },
  },
];
