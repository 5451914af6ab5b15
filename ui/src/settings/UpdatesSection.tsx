import { Check, Info, Loader2, NotebookText, RefreshCw } from "lucide-react";
import { BrandMark } from "../components/brand";
import { isApplying, updateStatusText, type UpdateState } from "../updates/updateStatus";
import { translate, uiLocale } from "../core/i18n";
import { translateMessage } from "../core/messageText";
import { appVersion } from "../core/product";
import { SectionHeading } from "./SectionHeading";
import type { SettingsPageProps } from "./settingsProps";

type UpdatesProps = Pick<
  SettingsPageProps,
  "automaticUpdates" | "onAutomaticUpdates" | "update" | "hasUpdate" | "onCheck" | "onInstall"
> & {
  desktop: boolean;
  onReleaseNotes(): void;
};

const fetching = (update: UpdateState) =>
  update.phase === "checking" || update.phase === "downloading";

function StatusIcon({ update }: { update: UpdateState }) {
  if (fetching(update) || isApplying(update)) {
    return <Loader2 className="spin" size={16} aria-hidden="true" />;
  }
  if (update.phase === "error") return <Info size={16} aria-hidden="true" />;
  return <Check size={16} aria-hidden="true" />;
}

function UpdateStatusBox({ update, automatic }: { update: UpdateState; automatic: boolean }) {
  const downloading = update.phase === "downloading" && (update.total ?? 0) > 0;
  return (
    <>
      <div
        className={update.phase === "error" ? "update-status-box error" : "update-status-box"}
        role="status"
      >
        <StatusIcon update={update} />
        <strong>{updateStatusText(update, automatic)}</strong>
        {update.version !== undefined && (
          <span>
            {translate("Yeni sürüm: ")}
            {update.version}
          </span>
        )}
      </div>
      {downloading && (
        <progress
          value={update.downloaded}
          max={update.total}
          aria-label={translate("Güncelleme indirme ilerlemesi")}
        />
      )}
      {update.error !== undefined && (
        <div className="error-banner" role="alert">
          {translateMessage(update.error)}
        </div>
      )}
    </>
  );
}

function automaticNote(props: UpdatesProps): string {
  if (props.automaticUpdates) {
    return translate("Yeni sürümler otomatik kontrol edilir, indirilir ve uygun zamanda kurulur.");
  }
  const off = translate(
    "Otomatik kontrol ve kurulum kapalı. Şimdi kontrol et ile bulunan güncelleme indirilir; sen seçtiğinde kurulur.",
  );
  if (props.update.phase !== "downloading") return off;
  return off + translate(" Başlamış indirme tamamlanabilir; otomatik kurulum yapılmaz.");
}

function UpdateActions(props: UpdatesProps) {
  const { update } = props;
  const applying = isApplying(update);
  const checkBlocked = !props.desktop || fetching(update) || applying || props.hasUpdate;
  return (
    <div className="update-actions">
      <button type="button" className="secondary" disabled={checkBlocked} onClick={props.onCheck}>
        {fetching(update) ? (
          <Loader2 className="spin" size={14} aria-hidden="true" />
        ) : (
          <RefreshCw size={14} aria-hidden="true" />
        )}
        {translate("Şimdi kontrol et")}
      </button>
      {props.hasUpdate && (
        <button
          type="button"
          className="secondary settings-emphasis"
          disabled={applying}
          onClick={props.onInstall}
        >
          {translate("Güncelle ve yeniden başlat ")}
        </button>
      )}
    </div>
  );
}

export function UpdatesSection(props: UpdatesProps) {
  const { update, automaticUpdates } = props;
  return (
    <>
      <SectionHeading
        title="Güncellemeler"
        line="Yeni özellikler ve iyileştirmeler hazır olduğunda Tolvane güncel kalır."
      />
      <section className="settings-card update-card" aria-label={translate("Güncellemeler")}>
        <div className="update-card-heading">
          <BrandMark size={36} />
          <div>
            <strong>Tolvane {appVersion}</strong>
            <span className="caption">{translate("Yüklü sürüm")}</span>
          </div>
          <button
            type="button"
            role="switch"
            className="settings-switch"
            aria-label={translate("Otomatik güncelleme")}
            aria-checked={automaticUpdates}
            disabled={isApplying(update)}
            onClick={() => props.onAutomaticUpdates(!automaticUpdates)}
          >
            {translate("Otomatik güncelleme ")}
            {translate(automaticUpdates ? "açık" : "kapalı")}
          </button>
        </div>
        <p>{automaticNote(props)}</p>
        <UpdateStatusBox update={update} automatic={automaticUpdates} />
        <UpdateActions {...props} />
        {update.lastChecked !== undefined && (
          <p className="hint">
            {translate("Son kontrol:")} {new Date(update.lastChecked).toLocaleString(uiLocale())}
          </p>
        )}
        <button type="button" className="text-button" onClick={props.onReleaseNotes}>
          <NotebookText size={14} aria-hidden="true" />
          {translate(" Sürüm notlarını görüntüle")}
        </button>
        {!props.desktop && (
          <p className="hint">
            {translate("Güncellemeler masaüstü uygulamasında kullanılabilir.")}
          </p>
        )}
      </section>
      <UpdateInformation automatic={automaticUpdates} />
    </>
  );
}

function UpdateInformation({ automatic }: { automatic: boolean }) {
  return (
    <aside className="settings-information">
      <Info size={16} aria-hidden="true" />
      {automatic ? (
        <div>
          <strong>{translate("Sen çalışırken, Tolvane hazırlar.")}</strong>
          <p>
            {translate(
              "Yeni sürüm arka planda indirilir ve doğrulanır. Açık işlemler bittiğinde ve çalışma alanı kaydedildiğinde kurulur. Ayarlar açıkken otomatik yeniden başlatma bekler.",
            )}
          </p>
        </div>
      ) : (
        <div>
          <strong>{translate("Güncellemeler senin kontrolünde.")}</strong>
          <p>
            {translate(
              "Tolvane kendiliğinden güncelleme aramaz veya yeniden başlamaz. İndirilen güncellemeyi bu sayfadan elle kurabilir ya da otomatik güncellemeyi tekrar açabilirsin.",
            )}
          </p>
        </div>
      )}
    </aside>
  );
}
