// What the root hands the Settings page: the normalised preferences with their writers, the save
// status, the update controls, the workspace for its backup card and the recovery.
import type { ShowToast } from "../../components/toast/useToast";
import { defaultPreferences, type Preferences } from "../../core/preferences";
import type { Workspace } from "../../core/workspace";
import { failureMessage, type SaveStatus } from "../../core/workspaceStore";
import type { SettingsPageProps } from "../../settings/settingsProps";
import type { UpdateState } from "../../updates/updateStatus";

export interface SettingsSources {
  section: string;
  openSection(section: string): void;
  leave(): void;
  preferences: Preferences;
  setPreferences(patch: Partial<Preferences>): void;
  toast: ShowToast;
  saveStatus: SaveStatus;
  update: UpdateState;
  hasUpdate: boolean;
  checkForUpdate(): void;
  installNow(): void;
  workspace: Workspace;
  restore(workspace: Workspace): Promise<void>;
  recover(): Promise<void>;
  canRecover: boolean;
  showHistory(): void;
}

export function settingsPageProps(s: SettingsSources): SettingsPageProps {
  const { preferences, setPreferences } = s;
  return {
    section: s.section,
    onSection: s.openSection,
    language: preferences.language,
    onLanguage: (language) => setPreferences({ language }),
    theme: preferences.theme,
    onTheme: (theme) => setPreferences({ theme }),
    sidebarMode: preferences.sidebarMode,
    onSidebarMode: (sidebarMode) => setPreferences({ sidebarMode }),
    panelLayout: preferences.panelLayout,
    onPanelLayout: (panelLayout) => setPreferences({ panelLayout }),
    onResetLayout: () => {
      const { sidebarWidth, panelHeight, requestPaneRatio } = defaultPreferences;
      setPreferences({ sidebarWidth, panelHeight, requestPaneRatio });
      s.toast("success", "Panel düzeni sıfırlandı.");
    },
    saveStatus: s.saveStatus,
    automaticUpdates: preferences.automaticUpdates,
    onAutomaticUpdates: (automaticUpdates) => setPreferences({ automaticUpdates }),
    update: s.update,
    hasUpdate: s.hasUpdate,
    onCheck: s.checkForUpdate,
    onInstall: () => {
      s.leave();
      s.installNow();
    },
    workspace: s.workspace,
    onRestore: s.restore,
    onRecover: s.recover,
    canRecover: s.canRecover,
    onHistory: s.showHistory,
    onBack: s.leave,
  };
}

// Recovery from the backup, for the Settings page: the undo records go with the replaced
// workspace; a failure shows in the toast and reaches the caller too.
export async function recoverFromBackup(
  recover: () => Promise<void>,
  effects: { dropSnapshots(): void; toast: ShowToast },
): Promise<void> {
  try {
    await recover();
  } catch (error) {
    effects.toast("failure", failureMessage(error));
    throw error;
  }
  effects.dropSnapshots();
  effects.toast("success", "Önceki yedek kurtarıldı.");
}
