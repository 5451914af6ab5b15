import { ChevronDown, Search, X } from "lucide-react";
import { useMemo, useState } from "react";
import { translate } from "../core/i18n";
import { appVersion } from "../core/product";
import { useLanguage } from "../hooks/useLanguage";
import { changelogs } from "./changelogs";
import {
  defaultGroupTitle,
  filterReleaseNotes,
  parseReleaseNotes,
  type ReleaseNote,
} from "./releaseNotes";

function ReleaseNoteCard({ note, open }: { note: ReleaseNote; open: boolean }) {
  const installed = !note.unreleased && note.version === appVersion;
  const classes = note.unreleased ? "release-note release-note-pending" : "release-note";
  return (
    <details className={classes} open={open}>
      <summary>
        <span className="release-note-title">
          <strong>
            {note.unreleased ? translate("Bir sonraki sürüm") : `Tolvane ${note.version}`}
          </strong>
          <span>
            {translate(
              note.unreleased ? "Geliştirme aşamasında · Henüz yayımlanmadı" : "Sürüm geçmişi",
            )}
          </span>
        </span>
        {note.unreleased && <span className="settings-pill">{translate("Hazırlanıyor")}</span>}
        {installed && <span className="settings-pill">{translate("Yüklü sürüm")}</span>}
        <ChevronDown className="release-note-chevron" size={14} aria-hidden="true" />
      </summary>
      {note.summary.map((paragraph, index) => (
        <p key={index}>{paragraph}</p>
      ))}
      {note.groups.map((group, index) => (
        <div key={index} className="release-note-group">
          <h4>{group.title}</h4>
          <ul>
            {group.items.map((item, itemIndex) => (
              <li key={itemIndex}>{item}</li>
            ))}
          </ul>
        </div>
      ))}
    </details>
  );
}

// The changelog of the interface language, searchable; the cards are built afresh whenever the
// trimmed search changes, so their open state starts over.
export function ReleaseNotes() {
  const language = useLanguage();
  const [search, setSearch] = useState("");
  const notes = useMemo(
    () => parseReleaseNotes(changelogs[language], translate(defaultGroupTitle)),
    [language],
  );
  const wanted = search.trim();
  const shown = useMemo(() => filterReleaseNotes(notes, wanted), [notes, wanted]);
  const searching = wanted !== "";
  return (
    <section className="release-notes" aria-label={translate("Sürüm notları")}>
      <header className="settings-section-heading">
        <h2>{translate("Sürüm notları")}</h2>
        <p>{translate("Tolvane’e eklenen yenilikler, iyileştirmeler ve hata düzeltmeleri.")}</p>
      </header>
      <label className="release-notes-search">
        <Search size={14} aria-hidden="true" />
        <input
          type="search"
          aria-label={translate("Sürüm notlarında ara")}
          placeholder={translate("Sürüm veya yenilik ara…")}
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        {search !== "" && (
          <button
            type="button"
            className="icon subtle"
            aria-label={translate("Aramayı temizle")}
            onClick={() => setSearch("")}
          >
            <X size={14} aria-hidden="true" />
          </button>
        )}
      </label>
      <p className="hint" role="status">
        {searching
          ? translate("{0} sürüm bulundu", [shown.length])
          : translate("Bu uygulamanın sürümü: {0}", [appVersion])}
      </p>
      {shown.length === 0 && (
        <div className="settings-card">
          <h3>{translate("Sonuç bulunamadı")}</h3>
          <p>{translate("Başka bir sürüm numarası veya anahtar kelime deneyin.")}</p>
        </div>
      )}
      <div key={`${language}\n${wanted}`}>
        {shown.map((note) => (
          <ReleaseNoteCard
            key={note.version}
            note={note}
            open={searching || note.unreleased || note.version === appVersion}
          />
        ))}
      </div>
    </section>
  );
}
