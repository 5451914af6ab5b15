import type { ReactNode } from "react";
import { translate } from "../../core/i18n";
import { DynamicValuesHeading } from "../../request/DynamicValuesManager";
import type { ModalKind, ModalParts } from "./ModalHost";

export interface ModalContext {
  requestName: string;
  collectionName: string;
  // The editors of the dialogs, built by the root.
  environmentEditor: ReactNode;
  collectionSettings: ReactNode;
  dynamicValues: ReactNode;
  bindingEditor: ReactNode;
  onDone(): void;
}

const body = (content: ReactNode) => content && <div className="modal-body">{content}</div>;

function footer(note: string, done: string, onDone: () => void) {
  return (
    <div className="modal-footer">
      <span className="hint">{translate(note)}</span>
      <button type="button" className="send" onClick={onDone}>
        {translate(done)}
      </button>
    </div>
  );
}

// The heading and footer of each dialog kind. The editors inside them (import, dynamic values,
// response bindings, collection settings, environments) plug into `body` as they are built.
export function modalParts(kind: ModalKind, context: ModalContext): ModalParts {
  switch (kind) {
    case "import":
      return { heading: null, body: null, footer: null };
    case "dynamic":
      return {
        heading: context.dynamicValues && <DynamicValuesHeading />,
        body: body(context.dynamicValues),
        footer: null,
      };
    case "extract":
      return {
        heading: (
          <>
            <h2>{translate("Yanıttan değişkene.")}</h2>
            <p>
              {context.requestName}
              {translate(" · JSON alanını seçip hedef değişkeni adlandırın.")}
            </p>
          </>
        ),
        body: body(context.bindingEditor),
        footer: footer("Kurallar ve değişkenler otomatik kaydedilir.", "Tamam ", context.onDone),
      };
    case "collection":
      return {
        heading: <h2>{translate("Koleksiyon ve klasörler")}</h2>,
        body: body(context.collectionSettings),
        footer: footer("Değişiklikler otomatik kaydedilir.", "Tamam", context.onDone),
      };
    case "variables":
      return {
        heading: (
          <>
            <h2>{translate("Ortamlar ve değişkenler")}</h2>
            <p>
              {context.collectionName}
              {translate(" · URL, header ve gövdede")} <code>{translate("{{anahtar}}")}</code>
              {translate(" olarak kullanın.")}
            </p>
          </>
        ),
        body: body(context.environmentEditor),
        footer: footer("Değişiklikler otomatik kaydedilir.", "Tamam ", context.onDone),
      };
  }
}
