// The text fields keys are typed into, by row of the table: how each is reached from the requests
// page (a page step with its argument, then a choice in a list where the field needs one), the
// field's selector, and what is typed. Steps run in the page over the screen helpers, so they use
// nothing of this module but their argument.
import type { PageStep } from "../screens/screens";
import type { ScreenWindow } from "../screens/pageHelpers";

export interface Field {
  row: number;
  name: string;
  open: PageStep;
  arg?: string;
  // A list to set before typing: its selector and the value to choose.
  choose?: [string, string];
  selector: string;
  // The caret goes after this text in the field's value; at the end without it.
  caret?: string;
  digits?: boolean;
}

// The 24 keys typed: letters, or digits into a number field.
export const keysFor = (field: Field) =>
  field.digits ? "123456789012345678901234" : "abcdefghijklmnopqrstuvwx";

// The request editor on the typed request (its id written out: a step sees nothing outside it)
// with one of its panels (by position) selected.
const editorPanel: PageStep = async (index) => {
  const s = (window as unknown as ScreenWindow).__screens;
  await s.openRequest("typed");
  await s.requestPanel(Number(index));
};

// The JSON body in one of its views: the switch's button by position (1 text, 2 table).
const jsonView: PageStep = async (view) => {
  const s = (window as unknown as ScreenWindow).__screens;
  await s.openRequest("typed");
  await s.requestPanel(3);
  await s.press(`.json-view-switch > button:nth-child(${view})`);
};

// A button of the editor's tab row (by position) and the dialog it opens; with an argument's
// second part, that button of the dialog pressed too.
const editorDialog: PageStep = async (arg) => {
  const s = (window as unknown as ScreenWindow).__screens;
  const [index, inside] = JSON.parse(arg) as [number, string];
  await s.openRequest("typed");
  await s.press(`.request-tab-actions > button:nth-child(${index + 1})`);
  await s.until(() => s.pick(".modal-backdrop [role=dialog]"), "the dialog");
  if (inside) await s.press(inside);
};

// A page, then each of its targets pressed in turn. Argument: JSON [page, selectors].
const pressed: PageStep = async (arg) => {
  const s = (window as unknown as ScreenWindow).__screens;
  const [page, targets] = JSON.parse(arg) as [Parameters<typeof s.showPage>[0], string[]];
  await s.showPage(page);
  for (const target of targets) await s.press(target);
};

// The flow's step selected, its run settings unfolded.
const flow: PageStep = async () => {
  const s = (window as unknown as ScreenWindow).__screens;
  await s.showPage("flows");
  await s.press(".flow-list .flow-entry");
  await s.press(".flow-board .flow-node");
  await s.press(".flow-tabs > button");
  const settings = await s.until(() => s.pick(".flow-run-settings"), "the run settings");
  (settings as HTMLDetailsElement).open = true;
  await s.settle();
};

const on = (page: string, ...targets: string[]) => JSON.stringify([page, targets]);

type Extra = Partial<Field>;

const inPanel = (name: string, panel: number, selector: string, extra: Extra = {}): Field => ({
  row: 1,
  name,
  open: editorPanel,
  arg: String(panel),
  selector,
  ...extra,
});

// The JSON body in its text (1) or table (2) view.
const inBody = (name: string, view: number, selector: string, extra: Extra = {}): Field => ({
  ...inPanel(name, 3, selector, extra),
  open: jsonView,
  arg: String(view),
});

const inFlow = (name: string, selector: string, extra: Extra = {}): Field => ({
  row: 3,
  name,
  open: flow,
  selector,
  ...extra,
});

// The variables dialog showing one list: "collection" or an environment's id.
const inVariables = (row: number, name: string, selector: string, scope?: string): Field => ({
  row,
  name,
  open: editorDialog,
  arg: JSON.stringify([1, ""]),
  choose: scope ? ['[aria-label="Variable scope"]', scope] : undefined,
  selector,
});

// The collection's settings, on the collection itself or on one of its folders.
const inSettings = (name: string, selector: string, folder?: string): Field => ({
  row: 6,
  name,
  open: pressed,
  arg: on("requests", '.collection-heading[data-collection-id="shop"] > button.icon'),
  choose: folder ? ['[aria-label="Folder scope"]', folder] : undefined,
  selector,
});

const rowValue = '.variable-row input[aria-label$=" value"]';
const keyValue = '.key-value-row [aria-label="Value"]';
const importDialog = ".topbar-tools button.secondary";

export const fields: Field[] = [
  inPanel("name", 0, '[aria-label="Request name"]'),
  inPanel("URL", 0, '[aria-label="Request URL"]'),
  inPanel("query", 0, keyValue),
  inPanel("headers", 1, keyValue),
  inPanel("auth", 2, '[aria-label="Bearer token"]'),
  inBody("body", 1, ".json-text", { caret: '"Ada' }),
  inBody("JSON table cell", 2, ".json-table textarea.json-value"),
  inPanel("folder", 5, '[aria-label="Request folder"]'),
  inPanel("timeout", 6, '[aria-label="Timeout"]', { digits: true }),
  {
    row: 2,
    name: "sidebar search",
    open: pressed,
    arg: on("requests"),
    selector: ".sidebar .search input",
  },
  {
    row: 2,
    name: "command palette",
    open: pressed,
    arg: on("requests", '.topbar-tools button[aria-label="Command search"]'),
    selector: ".command-search input",
  },
  { ...inPanel("response search", 0, ".response-search"), row: 2 },
  {
    row: 2,
    name: "release-notes search",
    open: pressed,
    arg: on("settings", ".settings-nav > button:nth-child(4)"),
    selector: '[aria-label="Search release notes"]',
  },
  inFlow("flow name", '[aria-label="Flow name"]'),
  inFlow("description", ".flow-run-settings textarea"),
  inFlow("step name", ".flow-step-editor > label:first-of-type input"),
  inFlow("step delay", '[aria-label="Step delay"]', { digits: true }),
  inFlow("test name", '[aria-label="Test 1 name"]'),
  inFlow("expected value", '[aria-label="Test 1 expected value"]'),
  inFlow("JSON path", '[aria-label="Test 1 JSON path"]'),
  inVariables(4, "variable name", '.variable-row [aria-label="Variable name"]', "collection"),
  inVariables(4, "variable value", rowValue, "collection"),
  inVariables(5, "environment name", '[aria-label="Environment name"]', "staging"),
  inVariables(5, "new environment name", '[aria-label="New environment name"]'),
  inVariables(5, "environment variable", rowValue, "staging"),
  inSettings("collection name", '[aria-label="Collection name"]'),
  inSettings("folder path", '[aria-label="New folder path"]'),
  inSettings("folder name", '[aria-label="New folder name"]', "Orders"),
  inSettings("folder variable", rowValue, "Orders"),
  inSettings("auth", '.collection-settings [aria-label="Bearer token"]'),
  {
    row: 7,
    name: "import text box",
    open: pressed,
    arg: on("requests", importDialog),
    selector: '[aria-label="Content to import"]',
  },
  {
    row: 7,
    name: "import URL",
    open: pressed,
    arg: on("requests", importDialog, ".import-sources > button:nth-child(2)"),
    selector: '[aria-label="Import URL"]',
  },
  {
    row: 7,
    name: "dynamic value name",
    open: editorDialog,
    arg: JSON.stringify([0, ".dynamic-list > button:first-child"]),
    selector: '[aria-label="Dynamic value name"]',
  },
  {
    row: 7,
    name: "binding target name",
    open: pressed,
    arg: on("requests", ".response-tools button.secondary"),
    selector: '[aria-label="Target variable name"]',
  },
];

// Sets a list's value as a choice of the user's would. Argument: JSON [selector, value].
export async function chooseOption(arg: string): Promise<void> {
  const s = (window as unknown as ScreenWindow).__screens;
  const [selector, value] = JSON.parse(arg) as [string, string];
  const list = (await s.until(() => s.pick(selector), selector)) as HTMLSelectElement;
  Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value")?.set?.call(list, value);
  list.dispatchEvent(new Event("change", { bubbles: true }));
  await s.settle();
}

// Back to the requests page with nothing open.
export async function leaveField(): Promise<void> {
  const s = (window as unknown as ScreenWindow).__screens;
  if (s.pick(".command-palette")) await s.key("Escape");
  (document.activeElement as HTMLElement | null)?.blur();
  if (s.pick(".modal-backdrop")) await s.closeDialog();
  await s.showPage("requests");
}
