import { TriangleAlert } from "lucide-react";
import { translate } from "../core/i18n";
import { translateMessage } from "../core/messageText";
import { useLanguage } from "../hooks/useLanguage";
import "../styles/response.css";
import { errorCardText } from "./errorCard";

// A failed send: what kind of failure it was, what to check, and the error itself folded away.
// The caller passes the error text as the send gave it: the kind is told from that text, and the
// text is shown in the interface's language. An empty one shows nothing.
export function RequestErrorCard({ error }: { error: string }) {
  useLanguage();
  if (error === "") return null;
  const card = errorCardText(error);
  return (
    <div className={`request-error-card error-${card.kind}`} role="alert">
      <TriangleAlert size={18} aria-hidden="true" />
      <div>
        <strong>{translate(card.title)}</strong>
        <p>{translate(card.hint)}</p>
        <details>
          <summary>{translate("Hata ayrıntısı")}</summary>
          <pre>{translateMessage(error)}</pre>
        </details>
      </div>
    </div>
  );
}
