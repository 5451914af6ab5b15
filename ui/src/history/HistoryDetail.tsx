import { ArrowRight, Clock } from "lucide-react";
import { translate } from "../core/i18n";
import { BinaryResponseView } from "../response/BinaryResponseView";
import { CodeViewer } from "../response/CodeViewer";
import { RequestErrorCard } from "../response/RequestErrorCard";
import type { HistoryEntry } from "./historyRecords";

const hiddenMarker = "⟪gizlendi⟫";

// The full stored request and response of the selected entry.
export function HistoryDetail({
  entry,
  onOpenAsRequest,
}: {
  entry: HistoryEntry | null;
  onOpenAsRequest(): void;
}) {
  if (entry === null) {
    return (
      <div className="history-detail history-detail-empty">
        <Clock size={22} aria-hidden="true" />
        <p>{translate("Bir gönderim seçin.")}</p>
      </div>
    );
  }
  const { response } = entry;
  return (
    <div className="history-detail">
      <div className="history-detail-top">
        <h2>{entry.name}</h2>
        <button type="button" className="send" onClick={onOpenAsRequest}>
          {translate("Bu gönderimi yeni istek olarak aç ")}
          <ArrowRight size={15} aria-hidden="true" />
        </button>
      </div>
      <p className="hint">
        {translate("Görüntülenen veriler bu gönderimde çözümlenmiş URL, header ve gövdedir. ")}
        {hiddenMarker}{" "}
        {translate(
          " alanları tamamlamadan yeniden gönderilemez. Cookie ve dosyalar otomatik yeniden yüklenmez.",
        )}
      </p>
      <h3>{translate("Gönderilen istek")}</h3>
      {entry.input.bodyTruncated && (
        <div className="warning-banner">
          {translate(
            "Kaydedilen istek gövdesi 128 KB sınırında kesildi. Yeniden göndermeden önce tam gövdeyi ekleyin.",
          )}
        </div>
      )}
      <pre className="history-input">{JSON.stringify(entry.rawInput, null, 2)}</pre>
      {entry.error !== null && <RequestErrorCard error={entry.error} />}
      {response !== null && (
        <>
          <h3>{`${translate("Yanıt · ")}${response.status} · ${response.elapsedMs} ms`}</h3>
          {response.truncated && (
            <div className="warning-banner">{translate("Kaydedilen yanıt kısmi.")}</div>
          )}
          <pre className="history-headers">
            {response.headers
              .map(([name, value]) => translate("{0}: {1}", [name, value]))
              .join("\n")}
          </pre>
          <div className="history-body">
            {response.binary ? (
              <BinaryResponseView response={response} />
            ) : (
              <CodeViewer text={response.body} />
            )}
          </div>
        </>
      )}
    </div>
  );
}
