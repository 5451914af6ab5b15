import { useState, type KeyboardEvent } from "react";
import { AutocompleteInput } from "../../components/completion/AutocompleteInput";
import { NumberField } from "../../components/NumberField";
import { translate } from "../../core/i18n";
import { normalizeFolderPath } from "../../collections/folderSettings";
import type { FolderPath } from "../../core/workspace";
import { timeoutFromText } from "./requestEdits";

export interface FolderFieldProps {
  folder: FolderPath;
  suggestions: readonly FolderPath[];
  onCommit(folder: FolderPath): void;
}

// The request's folder as typed: the text stays in the field while the user types ("A / " is a
// pause, not a folder) and the normalised path is written on blur, Enter or a chosen suggestion,
// so the request never lands under a half-typed path and vanishes from the tree meanwhile.
export function FolderField({ folder, suggestions, onCommit }: FolderFieldProps) {
  const [draft, setDraft] = useState<string | null>(null);
  const commit = (text: string) => {
    setDraft(null);
    const path = normalizeFolderPath(text);
    if (path !== folder) onCommit(path);
  };
  return (
    <AutocompleteInput
      aria-label={translate("İstek klasörü")}
      placeholder={translate("Kök veya klasör yolu")}
      suggestions={suggestions}
      value={draft ?? folder}
      onChange={(event) => {
        const text = event.target.value;
        if (suggestions.includes(text)) commit(text);
        else setDraft(text);
      }}
      onBlur={() => draft !== null && commit(draft)}
      onKeyDown={(event: KeyboardEvent) => {
        if (event.key !== "Enter" || draft === null) return;
        event.preventDefault();
        commit(draft);
      }}
    />
  );
}

export interface TimeoutFieldProps {
  timeout: number;
  onChange(timeout: number): void;
}

// Seconds from 1 to 300. The text typed stays as typed while the field has the focus; what is
// stored is always a finite number (an emptied field stores 0, which the send check reports).
export function TimeoutField({ timeout, onChange }: TimeoutFieldProps) {
  return (
    <NumberField
      min={1}
      max={300}
      aria-label={translate("Zaman aşımı")}
      value={timeout}
      fromText={timeoutFromText}
      onChange={onChange}
    />
  );
}
