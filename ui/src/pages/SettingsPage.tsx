// The Settings page as the frame loads it lazily: its own script and style sheet.
import "./SettingsPage.css";
import { SettingsScreen } from "../settings/SettingsScreen";
import type { SettingsPageProps } from "../settings/settingsProps";

export type { SettingsPageProps } from "../settings/settingsProps";

export default function SettingsPage(props: SettingsPageProps) {
  return <SettingsScreen {...props} />;
}
