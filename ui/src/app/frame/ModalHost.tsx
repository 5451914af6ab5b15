import { Braces, Download, X } from "lucide-react";
import type { ReactNode } from "react";
import { translate } from "../../core/i18n";

export type ModalKind = "import" | "dynamic" | "extract" | "collection" | "variables";

const labels: Record<ModalKind, string> = {
  dynamic: "Dinamik değerler",
  import: "İçe aktar",
  extract: "Yanıttan değişken atama",
  collection: "Koleksiyon ayarları",
  variables: "Değişkenler",
};

const wide: ReadonlySet<ModalKind> = new Set(["variables", "collection", "dynamic"]);

export interface ModalParts {
  heading: ReactNode;
  body: ReactNode;
  footer: ReactNode;
}

export interface ModalHostProps {
  hidden: boolean;
  treeDialog: ReactNode;
  kind: ModalKind | null;
  parts: ModalParts | null;
  onClose(): void;
}

// The one dialog of the frame: a backdrop whose own press closes it, the dialog with its heading
// row and close button, and the kind's content.
export function ModalHost(props: ModalHostProps) {
  const { kind } = props;
  return (
    <div className="workspace-modal-host" hidden={props.hidden}>
      {props.treeDialog}
      {kind && (
        <div
          className="modal-backdrop"
          onPointerDown={(event) => {
            if (event.target === event.currentTarget) props.onClose();
          }}
        >
          <section
            role="dialog"
            aria-modal="true"
            aria-label={translate(labels[kind])}
            className={wide.has(kind) ? "modal variables-modal" : "modal"}
          >
            <div className="modal-heading">
              <span className="modal-icon" aria-hidden="true">
                {kind === "import" ? <Download size={17} /> : <Braces size={17} />}
              </span>
              <div className="modal-description">{props.parts?.heading}</div>
              <button
                type="button"
                className="icon subtle"
                title={translate("Kapat")}
                aria-label={translate("Kapat")}
                onClick={props.onClose}
              >
                <X size={16} aria-hidden="true" />
              </button>
            </div>
            {props.parts?.body}
            {props.parts?.footer}
          </section>
        </div>
      )}
    </div>
  );
}
