// Which of the frame's dialogs is open and what it was opened with: the field of the dynamic
// values dialog, the collection and folder of the collection settings.
import { useState } from "react";
import type { DynamicField } from "./ActiveRequestView";
import type { ModalKind } from "./ModalHost";
import type { PageState } from "./usePageState";

// The collection and folder the collection settings dialog opens with.
export interface SettingsTarget {
  collectionId: string;
  scope: string;
}

export interface FrameModal {
  kind: ModalKind | null;
  // The field the dynamic values dialog was opened from, if any: its text and what sets it.
  dynamicField: DynamicField | null;
  settingsTarget: SettingsTarget;
  open(kind: ModalKind): void;
  openDynamicField(field: DynamicField): void;
  openCollectionSettings(collectionId: string, scope: string): void;
  openImport(): void;
  // Closes whichever is open, with nothing else to do (the import dialog's own close is the
  // root's).
  done(): void;
}

export function useFrameModal(pages: PageState): FrameModal {
  const [kind, setKind] = useState<ModalKind | null>(null);
  const [dynamicField, setDynamicField] = useState<DynamicField | null>(null);
  const [settingsTarget, setSettingsTarget] = useState<SettingsTarget>({
    collectionId: "",
    scope: "",
  });
  // The Settings page covers the dialogs: the ones opened from elsewhere leave it first.
  const leaveSettings = () => {
    if (pages.page === "settings") pages.leaveSettings();
  };
  return {
    kind,
    dynamicField,
    settingsTarget,
    open: (next) => {
      if (next === "dynamic") setDynamicField(null);
      setKind(next);
    },
    openDynamicField: (field) => {
      setDynamicField(field);
      setKind("dynamic");
    },
    openCollectionSettings: (collectionId, scope) => {
      leaveSettings();
      setSettingsTarget({ collectionId, scope });
      setKind("collection");
    },
    openImport: () => {
      leaveSettings();
      setKind("import");
    },
    done: () => setKind(null),
  };
}
