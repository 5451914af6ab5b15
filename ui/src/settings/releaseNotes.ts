// The release notes: a Markdown-like changelog parsed into entries, and the search over them that
// finds Turkish text typed without Turkish letters or accents.
import { translate } from "../core/i18n";

export interface ReleaseGroup {
  title: string;
  items: string[];
}

export interface ReleaseNote {
  version: string;
  unreleased: boolean;
  summary: string[];
  groups: ReleaseGroup[];
}

// The group an item lands in when no "###" heading came before it.
export const defaultGroupTitle = "Yenilikler";

const heading = /^##\s/;
const versionHeading = /^##\s+(?:\[([^\]]*)\]|(\S+))(?:\s.*)?$/;
const groupHeading = /^###\s+(\S.*)$/;
const item = /^[-*]\s+(.*)$/;
const releaseNumber = /^\d+\.\d+\.\d+$/;

// The entry a "##" heading starts, or null for a heading that is no version.
function entryOf(line: string): ReleaseNote | null {
  const match = versionHeading.exec(line);
  if (!match) return null;
  const label = match[1] ?? match[2];
  const unreleased = label.toLowerCase() === "unreleased";
  if (!unreleased && !releaseNumber.test(label)) return null;
  return { version: label, unreleased, summary: [], groups: [] };
}

const isBlank = (line: string) => line.trim() === "";

export function parseReleaseNotes(text: string, defaultTitle = defaultGroupTitle): ReleaseNote[] {
  const entries: ReleaseNote[] = [];
  let entry: ReleaseNote | null = null;
  let lastItem: { group: ReleaseGroup; index: number } | null = null;
  for (const line of text.replace(/\r\n?/g, "\n").split("\n")) {
    if (heading.test(line)) {
      entry = entryOf(line);
      if (entry) entries.push(entry);
      lastItem = null;
      continue;
    }
    if (!entry) continue;
    const group = groupHeading.exec(line);
    const bullet = item.exec(line);
    if (group) {
      entry.groups.push({ title: group[1].trim(), items: [] });
      lastItem = null;
    } else if (bullet) {
      if (entry.groups.length === 0) entry.groups.push({ title: defaultTitle, items: [] });
      const current = entry.groups[entry.groups.length - 1];
      current.items.push(bullet[1].trim());
      lastItem = { group: current, index: current.items.length - 1 };
    } else if (lastItem && /^\s/.test(line) && !isBlank(line)) {
      lastItem.group.items[lastItem.index] += ` ${line.trim()}`;
    } else {
      lastItem = null;
      if (!isBlank(line) && !line.startsWith("#")) entry.summary.push(line.trim());
    }
  }
  return entries
    .map((note) => ({ ...note, groups: note.groups.filter((g) => g.items.length > 0) }))
    .filter((note) => note.summary.length > 0 || note.groups.length > 0);
}

// Compatibility decomposition without combining marks, lower case by the Turkish rules, and the
// dotless i as i: "İYİLEŞTİRME" and "iyilestirme" fold alike.
export function foldForSearch(text: string): string {
  return text.normalize("NFKD").replace(/\p{M}/gu, "").toLocaleLowerCase("tr").replace(/ı/g, "i");
}

function matchesWhole(note: ReleaseNote, contains: (text: string) => boolean): boolean {
  if (contains(note.version)) return true;
  if (note.unreleased && contains(translate("Hazırlanıyor Unreleased"))) return true;
  return note.summary.some(contains);
}

export function filterReleaseNotes(notes: readonly ReleaseNote[], search: string): ReleaseNote[] {
  const wanted = foldForSearch(search.trim());
  if (wanted === "") return [...notes];
  const contains = (text: string) => foldForSearch(text).includes(wanted);
  return notes.flatMap((note) => {
    if (matchesWhole(note, contains)) return [note];
    const groups = note.groups
      .map((group) =>
        contains(group.title) ? group : { ...group, items: group.items.filter(contains) },
      )
      .filter((group) => group.items.length > 0);
    return groups.length > 0 ? [{ ...note, groups }] : [];
  });
}
