// The import dialog's state and what its controls do to it, kept apart from the view so the
// dialog keeps its texts while closed and every reply can be tested without a window. Only the
// latest download, file read or inspection counts: each one raises a counter, and so do closing
// and editing the text.
import { translate } from "../../core/i18n";
import { composeMessage } from "../../core/messageText";
import type { Collection, Workspace } from "../../core/workspace";
import type { ImportResult } from "../importCollection";
import type { BackgroundImporter, ImportInput } from "../importJobs";

export type ImportSource = "file" | "url";

export interface ImportDialogState {
  tab: ImportSource;
  text: string;
  fileName: string;
  address: string;
  preview: ImportResult | null;
  error: string;
  busy: boolean;
  // A chosen file too long to show, held in place of its text: only the importer reads it, in
  // its worker, so the window never decodes megabytes.
  longFile: Blob | null;
}

// What the dialog reads from a chosen or dropped file.
export interface ChosenFile {
  name: string;
  size: number;
  text(): Promise<string>;
  // The file itself, which the importer reads instead of the text when it is given.
  source?: Blob;
}

export interface ImportDialogEffects {
  // Reads and converts off the window's thread, so a large file never holds the window.
  importer: BackgroundImporter;
  fetchDocument(url: string): Promise<{ text: string; filename: string }>;
  secure(collection: Collection): Promise<Collection>;
  // The native workspace check on the desktop; settles at once in the Browser preview.
  validate(workspace: Workspace): Promise<unknown>;
  getWorkspace(): Workspace;
  setWorkspace(update: (current: Workspace) => Workspace): void;
  // Closes the dialog, shows the requests page and tells how many requests came in.
  imported(count: number): void;
}

export const maxImportFileBytes = 20_000_000;
// A loaded text longer than this stays out of the text box: a browser lays out every line of a
// text box at once, which for a description of some megabytes holds the window for seconds. A
// chosen file of more bytes is not read into the dialog at all.
export const shownTextLimit = 262_144;

// Whether the text box shows the text: typed or pasted text always, a loaded one up to the limit.
export const isTextShown = (state: ImportDialogState): boolean =>
  state.longFile === null && (state.fileName === "" || state.text.length <= shownTextLimit);

const isBlank = (text: string) => text.trim() === "";

// Whether there is something to inspect.
export const hasContent = (state: ImportDialogState): boolean =>
  state.longFile !== null || !isBlank(state.text);

export const initialImportState: ImportDialogState = {
  tab: "file",
  text: "",
  fileName: "",
  address: "",
  preview: null,
  error: "",
  busy: false,
  longFile: null,
};

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

function withCollection(current: Workspace, collection: Collection): Workspace {
  return {
    ...current,
    collections: [...current.collections, collection],
    activeId: collection.requests[0]?.id ?? current.activeId,
  };
}

// Milliseconds without a key after which the model takes the typed text.
export const typingPauseMs = 300;

export class ImportDialogModel {
  private state: ImportDialogState = initialImportState;
  private readonly listeners = new Set<() => void>();
  private counter = 0;
  // The text typed since the model last took it; the text box holds it meanwhile.
  private typed: string | null = null;
  private typingTimer: ReturnType<typeof setTimeout> | undefined;

  constructor(private readonly effects: ImportDialogEffects) {}

  getState = (): ImportDialogState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  selectTab(tab: ImportSource): void {
    this.takeTyped();
    if (this.state.busy) return;
    this.change({ tab, preview: null, error: "" });
  }

  // A key typed in the text box. Nothing is drawn again for it: the model takes the text when
  // typing pauses or before anything reads it, and at once only when the key changes what the
  // dialog shows (a file name, preview, error or read under way to clear, or the text becoming
  // blank or no longer blank).
  typeText(text: string): void {
    const { fileName, preview, error, busy, longFile } = this.state;
    const before = this.typed ?? this.state.text;
    const shown = fileName !== "" || preview !== null || error !== "" || busy || longFile !== null;
    this.typed = text;
    clearTimeout(this.typingTimer);
    if (shown || isBlank(text) !== isBlank(before)) this.takeTyped();
    else this.typingTimer = setTimeout(() => this.takeTyped(), typingPauseMs);
  }

  private takeTyped(): void {
    clearTimeout(this.typingTimer);
    const text = this.typed;
    this.typed = null;
    if (text !== null) this.editText(text);
  }

  // A file read or an inspection still under way was for the text before the edit.
  editText(text: string): void {
    this.counter += 1;
    this.change({ text, fileName: "", preview: null, error: "", busy: false, longFile: null });
  }

  editAddress(address: string): void {
    this.change({ address, preview: null, error: "" });
  }

  // A late reply of a download or read started before closing is dropped.
  close(): void {
    this.takeTyped();
    this.counter += 1;
    this.change({ busy: false });
  }

  async loadFile(file: ChosenFile): Promise<void> {
    this.takeTyped();
    this.change({ preview: null, error: "", fileName: file.name });
    if (file.size > maxImportFileBytes) {
      this.change({ error: translate("Dosya 20 MB sınırını aşıyor.") });
      return;
    }
    const turn = ++this.counter;
    this.change({ busy: true });
    try {
      const longFile = file.source !== undefined && file.size > shownTextLimit ? file.source : null;
      const text = longFile ? "" : await file.text();
      if (turn !== this.counter) return;
      this.change({ text, longFile });
      await this.preview(turn, file.source ?? text, file.name);
    } catch (error) {
      if (turn === this.counter) this.change({ error: messageOf(error) });
    } finally {
      if (turn === this.counter) this.change({ busy: false });
    }
  }

  async inspect(): Promise<void> {
    this.takeTyped();
    if (this.state.busy || !hasContent(this.state)) return;
    const turn = ++this.counter;
    this.change({ busy: true });
    try {
      const { longFile, text, fileName } = this.state;
      await this.preview(turn, longFile ?? text, fileName);
    } finally {
      if (turn === this.counter) this.change({ busy: false });
    }
  }

  async download(): Promise<void> {
    if (this.state.busy || this.state.address.trim() === "") return;
    const turn = ++this.counter;
    this.change({ busy: true, error: "", preview: null });
    try {
      const document = await this.effects.fetchDocument(this.state.address);
      if (turn !== this.counter) return;
      const preview = await this.effects.importer(document.text, document.filename);
      if (turn !== this.counter) return;
      this.change({ text: document.text, fileName: document.filename, preview, longFile: null });
    } catch (error) {
      if (turn === this.counter) this.change({ error: messageOf(error) });
    } finally {
      if (turn === this.counter) this.change({ busy: false });
    }
  }

  // Adds the previewed collection, its secrets moved to the credential store first; the
  // workspace it joins must pass the native check, so an import can never make it unsavable.
  async confirm(): Promise<void> {
    const { preview, busy } = this.state;
    if (!preview || busy) return;
    this.change({ busy: true, error: "" });
    try {
      const collection = await this.effects.secure(preview.collection);
      await this.effects.validate(withCollection(this.effects.getWorkspace(), collection));
      this.effects.setWorkspace((current) => withCollection(current, collection));
      this.effects.imported(collection.requests.length);
      this.change({ preview: null, text: "", fileName: "", longFile: null });
    } catch (error) {
      this.change({ error: composeMessage("Koleksiyon eklenmedi: {0}", [messageOf(error)]) });
    } finally {
      this.change({ busy: false });
    }
  }

  // The importer's result or message, unless another turn began meanwhile.
  private async preview(turn: number, source: ImportInput, fileName: string): Promise<void> {
    try {
      const preview = await this.effects.importer(source, fileName);
      if (turn === this.counter) this.change({ preview, error: "" });
    } catch (error) {
      if (turn === this.counter) this.change({ preview: null, error: messageOf(error) });
    }
  }

  private change(patch: Partial<ImportDialogState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of this.listeners) listener();
  }
}
