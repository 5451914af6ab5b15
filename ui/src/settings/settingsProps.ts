// What the frame hands the Settings page.
import type { UpdateState } from "../updates/updateStatus";
import type { LanguagePreference } from "../core/i18n";
import type { PanelLayout, SidebarMode, ThemePreference } from "../core/preferences";
import type { Workspace } from "../core/workspace";
import type { SaveStatus } from "../core/workspaceStore";

export interface SettingsPageProps {
  // The selected section's id; the frame keeps it between visits.
  section: string;
  onSection(section: string): void;
  // The normalised preferences and their writers; each choice applies and autosaves at once.
  language: LanguagePreference;
  onLanguage(language: LanguagePreference): void;
  theme: ThemePreference;
  onTheme(theme: ThemePreference): void;
  sidebarMode: SidebarMode;
  onSidebarMode(mode: SidebarMode): void;
  panelLayout: PanelLayout;
  onPanelLayout(layout: PanelLayout): void;
  // Puts the three panel sizes back to their defaults.
  onResetLayout(): void;
  // The workspace store's save status; "" before the first autosave.
  saveStatus: SaveStatus;
  automaticUpdates: boolean;
  onAutomaticUpdates(on: boolean): void;
  update: UpdateState;
  // An update is downloaded and waits to be installed.
  hasUpdate: boolean;
  // A user's check for updates.
  onCheck(): void;
  // Leaves Settings, then installs the pending update at the first moment allowed.
  onInstall(): void;
  workspace: Workspace;
  // The workspace store's restore: saves the backup's workspace in place and reloads.
  onRestore(workspace: Workspace): Promise<void>;
  // Recovery from the automatic backup file; allowed while `canRecover`.
  onRecover(): Promise<void>;
  canRecover: boolean;
  onHistory(): void;
  onBack(): void;
}
