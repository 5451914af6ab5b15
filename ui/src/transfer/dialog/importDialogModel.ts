// The import dialog's state and what its controls do to it, kept apart from the view so the
// dialog keeps its texts while closed and every reply can be tested without a window. Only the
// latest download or file read counts: each one raises a counter, and so does closing.
import { translate } from "../../core/i18n";
import type { Collection, Workspace } from "../../core/workspace";
import type { ImportResult } from "../importCollection";
import type { Importer } from "../importer";

export type ImportSource = "file" | "url";

export interface ImportDialogState {
  tab: ImportSource;
  text: string;
  fileName: string;
  address: string;
  preview: ImportResult | null;
  error: string;
  busy: boolean;
}

// What the dialog reads from a chosen or dropped file.
export interface ChosenFile {
  name: string;
  size: number;
  text(): Promise<string>;
}

export interface ImportDialogEffects {
  importer: Importer;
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

export const initialImportState: ImportDialogState = {
  tab: "file",
  text: "",
  fileName: "",
  address: "",
  preview: null,
  error: "",
  busy: false,
};

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

function withCollection(current: Workspace, collection: Collection): Workspace {
  return {
    ...current,
    collections: [...current.collections, collection],
    activeId: collection.requests[0]?.id ?? current.activeId,
  };
}

export class ImportDialogModel {
  private state: ImportDialogState = initialImportState;
  private readonly listeners = new Set<() => void>();
  private counter = 0;

  constructor(private readonly effects: ImportDialogEffects) {}

  getState = (): ImportDialogState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  selectTab(tab: ImportSource): void {
    if (this.state.busy) return;
    this.change({ tab, preview: null, error: "" });
  }

  editText(text: string): void {
    this.change({ text, fileName: "", preview: null, error: "" });
  }

  editAddress(address: string): void {
    this.change({ address, preview: null, error: "" });
  }

  // A late reply of a download or read started before closing is dropped.
  close(): void {
    this.counter += 1;
    this.change({ busy: false });
  }

  async loadFile(file: ChosenFile): Promise<void> {
    this.change({ preview: null, error: "", fileName: file.name });
    if (file.size > maxImportFileBytes) {
      this.change({ error: translate("Dosya 20 MB sınırını aşıyor.") });
      return;
    }
    const turn = ++this.counter;
    this.change({ busy: true });
    try {
      const text = await file.text();
      if (turn !== this.counter) return;
      this.change({ text });
      this.preview(text, file.name);
    } catch (error) {
      if (turn === this.counter) this.change({ error: messageOf(error) });
    } finally {
      if (turn === this.counter) this.change({ busy: false });
    }
  }

  inspect(): void {
    if (this.state.busy || this.state.text.trim() === "") return;
    this.preview(this.state.text, this.state.fileName);
  }

  async download(): Promise<void> {
    if (this.state.busy || this.state.address.trim() === "") return;
    const turn = ++this.counter;
    this.change({ busy: true, error: "", preview: null });
    try {
      const document = await this.effects.fetchDocument(this.state.address);
      if (turn !== this.counter) return;
      const preview = this.effects.importer(document.text, document.filename);
      this.change({ text: document.text, fileName: document.filename, preview });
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
      this.change({ preview: null, text: "", fileName: "" });
    } catch (error) {
      this.change({ error: translate("Koleksiyon eklenmedi: {0}", [messageOf(error)]) });
    } finally {
      this.change({ busy: false });
    }
  }

  private preview(text: string, fileName: string): void {
    try {
      this.change({ preview: this.effects.importer(text, fileName), error: "" });
    } catch (error) {
      this.change({ preview: null, error: messageOf(error) });
    }
  }

  private change(patch: Partial<ImportDialogState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of this.listeners) listener();
  }
}
