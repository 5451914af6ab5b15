// The Settings page as the frame loads it lazily: its own script and style sheet.
import "./SettingsPage.css";
import { idleUpdateState } from "../app/updates/updateStatus";
import { defaultPreferences } from "../core/preferences";
import { SettingsScreen } from "../settings/SettingsScreen";
import type { SettingsPageProps } from "../settings/settingsProps";

export type { SettingsPageProps } from "../settings/settingsProps";

// Props the frame does not hand over yet take these values: the default preferences, no update,
// and no workspace to back up (the backup card stays disabled).
type EntryProps = Pick<SettingsPageProps, "section" | "onRecover" | "canRecover"> &
  Partial<SettingsPageProps>;

const ignore = () => {};
const unset: Omit<SettingsPageProps, "section" | "onRecover" | "canRecover" | "workspace"> = {
  onSection: ignore,
  language: defaultPreferences.language,
  onLanguage: ignore,
  theme: defaultPreferences.theme,
  onTheme: ignore,
  sidebarMode: defaultPreferences.sidebarMode,
  onSidebarMode: ignore,
  panelLayout: defaultPreferences.panelLayout,
  onPanelLayout: ignore,
  onResetLayout: ignore,
  saveStatus: "",
  automaticUpdates: defaultPreferences.automaticUpdates,
  onAutomaticUpdates: ignore,
  update: idleUpdateState,
  hasUpdate: false,
  onCheck: ignore,
  onInstall: ignore,
  onRestore: async () => {},
  onHistory: ignore,
  onBack: ignore,
};

export default function SettingsPage(props: EntryProps) {
  const { workspace } = props;
  if (workspace === undefined) {
    const empty = { version: 1 as const, activeId: "", collections: [] };
    return <SettingsScreen {...unset} {...props} workspace={empty} canRecover={false} />;
  }
  return <SettingsScreen {...unset} {...props} workspace={workspace} />;
}
