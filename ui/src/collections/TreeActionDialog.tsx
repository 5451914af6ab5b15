// The tree's small dialog: a name to enter (rename, new folder) or a delete to confirm. The change
// itself is the description's `submit`; what it throws stays in the dialog as an alert line.
import { TriangleAlert, X } from "lucide-react";
import { useEffect, useRef, useState, type FormEvent, type KeyboardEvent } from "react";
import { translate } from "../core/i18n";
import { translateMessage } from "../core/messageText";
import { failureMessage } from "../core/workspaceStore";
import { useDraft } from "../hooks/useDraft";

export interface TreeDialog {
  title: string;
  description: string;
  // The name the field starts with; empty for a delete.
  value: string;
  destructive: boolean;
  // Applies the change with the entered name, or throws the reason it cannot.
  submit(name: string): void;
}

export interface TreeActionDialogProps {
  dialog: TreeDialog;
  onClose(): void;
}

// Tab and Shift+Tab go round the dialog's enabled buttons and fields and never leave it.
function cycleFocus(event: KeyboardEvent<HTMLElement>): void {
  const stops = [
    ...event.currentTarget.querySelectorAll<HTMLButtonElement | HTMLInputElement>("button, input"),
  ].filter((control) => !control.disabled);
  if (stops.length === 0) return;
  event.preventDefault();
  const at = stops.indexOf(document.activeElement as HTMLButtonElement);
  const next = event.shiftKey ? (at <= 0 ? stops.length - 1 : at - 1) : (at + 1) % stops.length;
  stops[next].focus();
}

export function TreeActionDialog({ dialog, onClose }: TreeActionDialogProps) {
  const [name, setName] = useState(dialog.value);
  const [error, setError] = useState("");
  const first = useRef<HTMLInputElement & HTMLButtonElement>(null);
  useDraft(true);
  useEffect(() => first.current?.focus(), []);

  const blank = !dialog.destructive && name.trim() === "";
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (blank) return;
    try {
      dialog.submit(name);
    } catch (failure) {
      setError(failureMessage(failure));
      return;
    }
    onClose();
  };
  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      onClose();
    } else if (event.key === "Tab") {
      cycleFocus(event);
    }
  };

  return (
    <div
      className="modal-backdrop"
      onPointerDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <section
        className="modal tree-action-dialog"
        role="dialog"
        aria-modal="true"
        aria-label={dialog.title}
        tabIndex={-1}
        onKeyDown={onKeyDown}
      >
        <form onSubmit={submit}>
          <div className="modal-heading">
            {dialog.destructive && (
              <span className="modal-icon danger-icon" aria-hidden="true">
                <TriangleAlert size={17} />
              </span>
            )}
            <div className="modal-description">
              <h2>{dialog.title}</h2>
              <p>{dialog.description}</p>
            </div>
            <button
              type="button"
              className="icon subtle"
              title={translate("Kapat")}
              aria-label={translate("Kapat")}
              onClick={onClose}
            >
              <X size={16} aria-hidden="true" />
            </button>
          </div>
          <div className="modal-body">
            {!dialog.destructive && (
              <input
                ref={first}
                aria-label={translate("Ad")}
                value={name}
                onChange={(event) => setName(event.target.value)}
                onFocus={(event) => event.currentTarget.select()}
              />
            )}
            {error !== "" && (
              <p className="error-banner" role="alert">
                {translateMessage(error)}
              </p>
            )}
          </div>
          <div className="modal-footer">
            <button
              type="button"
              className="secondary"
              ref={dialog.destructive ? first : undefined}
              onClick={onClose}
            >
              {translate("Vazgeç")}
            </button>
            <button
              type="submit"
              className={dialog.destructive ? "danger-button" : "send"}
              disabled={blank}
            >
              {translate(dialog.destructive ? "Sil" : "Kaydet")}
            </button>
          </div>
        </form>
      </section>
    </div>
  );
}
