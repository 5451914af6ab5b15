import { DatabaseBackup, Loader2, Upload } from "lucide-react";
import { useRef, useState, type ChangeEvent } from "react";
import { showWhole } from "../../components/showWhole";
import { withBusy } from "../../core/busy";
import { formatNumber, translate } from "../../core/i18n";
import { translateMessage } from "../../core/messageText";
import type { Workspace } from "../../core/workspace";
import { failureMessage } from "../../core/workspaceStore";
import { useDraft } from "../../hooks/useDraft";
import { useLanguage } from "../../hooks/useLanguage";
import "../../styles/backup.css";
import {
  backupCounts,
  readBackupFile,
  writeWorkspaceBackup,
  type BackupFile,
} from "./workspaceBackup";

export interface WorkspaceBackupCardProps {
  workspace: Workspace;
  enabled: boolean;
  // The workspace store's restore: saves the document in place of the workspace and reloads.
  onRestore(workspace: Workspace): Promise<void>;
  // The file commands: true when the file was written, false when the dialog was cancelled; the
  // native check, which resolves without checking outside the desktop.
  saveTextFile(name: string, contents: string): Promise<boolean>;
  validateWorkspace(workspace: Workspace): Promise<unknown>;
}

export function WorkspaceBackupCard(props: WorkspaceBackupCardProps) {
  useLanguage();
  const chooser = useRef<HTMLInputElement>(null);
  const [pending, setPending] = useState<Workspace | null>(null);
  const [busy, setBusy] = useState(false);
  const [status, setStatus] = useState("");
  const [error, setError] = useState("");
  useDraft(busy || pending !== null);

  // Every operation: one at a time, under the busy count, its failure shown as its message.
  const run = async (operation: () => Promise<void>) => {
    if (busy) return;
    setBusy(true);
    setError("");
    setStatus("");
    try {
      await withBusy(operation);
    } catch (failure) {
      setError(failureMessage(failure));
    } finally {
      setBusy(false);
    }
  };

  // The native check runs before the file is written, so no backup is saved that its restore
  // would refuse.
  const backUp = () =>
    run(async () => {
      const backup = writeWorkspaceBackup(props.workspace);
      await props.validateWorkspace(props.workspace);
      if (await props.saveTextFile(backup.name, backup.text)) {
        setStatus(translate("Yedek dosyası kaydedildi."));
      }
    });

  const choose = (event: ChangeEvent<HTMLInputElement>) => {
    const file: BackupFile | undefined = event.target.files?.[0];
    event.target.value = "";
    if (!file) return;
    setPending(null);
    void run(async () => {
      const workspace = await readBackupFile(file);
      await props.validateWorkspace(workspace);
      setPending(workspace);
    });
  };

  const restore = (workspace: Workspace) =>
    run(async () => {
      await props.onRestore(workspace);
      setPending(null);
    });

  const blocked = !props.enabled || busy;
  return (
    <section className="settings-card backup-card" aria-label={translate("Çalışma alanı yedeği")}>
      <h3>{translate("Çalışma alanı yedeği")}</h3>
      <p>
        {translate(
          "Koleksiyonları, istekleri, ortamları, değişkenleri, akışları ve ayarları bir JSON dosyasına yedekle.",
        )}
      </p>
      <p className="hint">
        {translate(
          "Gönderim geçmişi ve yüklenen dosyaların içerikleri dahil edilmez. Güvenli depodaki sırlar aktarılmaz; referansları yalnızca aynı cihazdaki güvenli depoyla çalışır. Başka cihazda sırları yeniden girmen gerekir.",
        )}
      </p>
      <p className="hint">
        {translate(
          "Yedek şifrelenmez. Elle yazılan token, parola ve gövde bilgileri dosyada bulunabilir; güvenli bir yerde sakla.",
        )}
      </p>
      <div className="backup-actions">
        <button type="button" className="secondary" disabled={blocked} onClick={backUp}>
          <DatabaseBackup size={14} aria-hidden="true" />
          {translate("Yedek al")}
        </button>
        <button
          type="button"
          className="secondary"
          disabled={blocked}
          onClick={() => chooser.current?.click()}
        >
          <Upload size={14} aria-hidden="true" />
          {translate("Yedek dosyasından geri yükle…")}
        </button>
        <input
          ref={chooser}
          type="file"
          hidden
          accept=".json,application/json"
          aria-label={translate("Yedek dosyası")}
          onChange={choose}
        />
        {busy && (
          <Loader2 className="spin" size={14} role="img" aria-label={translate("İşleniyor…")} />
        )}
      </div>
      {status !== "" && (
        <p className="backup-status" role="status">
          {status}
        </p>
      )}
      {error !== "" && (
        <div className="error-banner" role="alert">
          {translateMessage(error)}
        </div>
      )}
      {pending !== null && (
        <RestoreConfirmation
          workspace={pending}
          busy={busy}
          enabled={props.enabled}
          onCancel={() => setPending(null)}
          onConfirm={() => void restore(pending)}
        />
      )}
    </section>
  );
}

interface RestoreConfirmationProps {
  workspace: Workspace;
  busy: boolean;
  enabled: boolean;
  onCancel(): void;
  onConfirm(): void;
}

function RestoreConfirmation(props: RestoreConfirmationProps) {
  const { collections, requests, flows } = backupCounts(props.workspace);
  return (
    <div
      ref={showWhole}
      className="backup-confirmation"
      role="alertdialog"
      aria-label={translate("Yedek dosyasını geri yüklemeyi onayla")}
    >
      <strong>{translate("Çalışma alanı seçilen yedekle değiştirilsin mi?")}</strong>
      <p>
        {translate("{collections} koleksiyon, {requests} istek, {flows} akış", {
          collections: formatNumber(collections),
          requests: formatNumber(requests),
          flows: formatNumber(flows),
        })}
      </p>
      <p>
        {translate(
          "Mevcut çalışma alanının yerine geçer. Gönderim geçmişi korunur. Uygulama yeniden yüklenir.",
        )}
      </p>
      <div className="backup-actions">
        <button type="button" className="secondary" disabled={props.busy} onClick={props.onCancel}>
          {translate("Vazgeç")}
        </button>
        <button
          type="button"
          className="secondary backup-confirm"
          disabled={!props.enabled || props.busy}
          onClick={props.onConfirm}
        >
          {translate("Yedeği geri yükle")}
        </button>
      </div>
    </div>
  );
}
