import { HardDrive, History, Loader2, RotateCcw } from "lucide-react";
import { useState } from "react";
import { showWhole } from "../components/showWhole";
import { saveTextFile, validateWorkspace } from "../core/commands";
import { translate } from "../core/i18n";
import { translateMessage } from "../core/messageText";
import { failureMessage } from "../core/workspaceStore";
import { WorkspaceBackupCard } from "../transfer/backup/WorkspaceBackupCard";
import { SectionHeading } from "./SectionHeading";
import { SettingsCard } from "./SettingsCard";
import type { SettingsPageProps } from "./settingsProps";

type DataProps = Pick<
  SettingsPageProps,
  "workspace" | "onRestore" | "onRecover" | "canRecover" | "onHistory"
> & { desktop: boolean };

// Recovery from the automatic backup file, behind a confirmation. Its state lives as long as the
// section is shown, so choosing another section closes the confirmation and clears the error.
function RecoveryCard(props: DataProps & { recovering: boolean; onRecovering(on: boolean): void }) {
  const [confirming, setConfirming] = useState(false);
  const [error, setError] = useState("");
  const recover = async () => {
    props.onRecovering(true);
    setError("");
    try {
      await props.onRecover();
      setConfirming(false);
    } catch (failure) {
      setError(failureMessage(failure));
    } finally {
      props.onRecovering(false);
    }
  };
  return (
    <SettingsCard title="Yedekten kurtarma">
      <p>
        {translate("Önceki geçerli kayıt yedeğini aç. Mevcut dosyanın bir kopyası ayrıca korunur.")}
      </p>
      <button
        type="button"
        className="secondary"
        disabled={!props.desktop || !props.canRecover}
        onClick={() => setConfirming(true)}
      >
        <RotateCcw size={14} aria-hidden="true" />
        {translate(" Önceki yedeği kurtar…")}
      </button>
      {confirming && (
        <div
          ref={showWhole}
          className="settings-confirmation"
          role="alertdialog"
          aria-label={translate("Yedekten kurtarmayı onayla")}
        >
          <strong>{translate("Çalışma alanı önceki yedekle değiştirilsin mi?")}</strong>
          <p>
            {translate("Yedekte bulunmayan son değişiklikler açık çalışma alanından kaldırılacak.")}
          </p>
          <div className="settings-actions">
            <button
              type="button"
              className="secondary"
              disabled={props.recovering}
              onClick={() => setConfirming(false)}
            >
              {translate("Vazgeç")}
            </button>
            <button
              type="button"
              className="secondary settings-emphasis"
              disabled={props.recovering || !props.canRecover}
              onClick={() => void recover()}
            >
              {props.recovering && <Loader2 className="spin" size={14} aria-hidden="true" />}
              {translate("Yedeği geri yükle")}
            </button>
          </div>
        </div>
      )}
      {error !== "" && (
        <div className="error-banner" role="alert">
          {translateMessage(error)}
        </div>
      )}
    </SettingsCard>
  );
}

export function DataSection(props: DataProps) {
  const [recovering, setRecovering] = useState(false);
  return (
    <>
      <SectionHeading
        title="Veriler ve gizlilik"
        line="Çalışma alanın ve gönderim geçmişin bu cihazda saklanır."
      />
      <section className="settings-card" aria-label={translate("Yerel çalışma alanı")}>
        <h3>
          <HardDrive size={15} aria-hidden="true" />
          {translate(" Yerel çalışma alanı")}
        </h3>
        <p>
          {translate(
            "Değişiklikler otomatik kaydedilir. Gizli değişkenler ve kimlik doğrulama bilgileri sistemin güvenli deposunda tutulabilir.",
          )}
        </p>
      </section>
      <SettingsCard title="Gönderim geçmişi">
        <p>
          {translate(
            "Önceki istekleri ve yanıtları incele. Tanınabilir gizli değerler geçmişte maskelenir.",
          )}
        </p>
        <button type="button" className="secondary" onClick={props.onHistory}>
          <History size={14} aria-hidden="true" />
          {translate(" Geçmişi aç")}
        </button>
      </SettingsCard>
      <WorkspaceBackupCard
        workspace={props.workspace}
        enabled={props.canRecover && !recovering}
        onRestore={props.onRestore}
        saveTextFile={saveTextFile}
        validateWorkspace={validateWorkspace}
      />
      <RecoveryCard {...props} recovering={recovering} onRecovering={setRecovering} />
      <p className="hint">
        {translate(
          "Elle gövdeye yazdığın bilgiler otomatik olarak güvenli depoya taşınmaz. Hassas bilgiler için kilitli değişkenleri kullan.",
        )}
      </p>
    </>
  );
}
