// The Settings page's sections, in the order the navigation lists them.
import { Download, Info, NotebookText, Palette, ShieldCheck, type LucideIcon } from "lucide-react";

export type SettingsSectionId = "appearance" | "updates" | "data" | "changelog" | "about";

export interface SettingsSection {
  id: SettingsSectionId;
  label: string;
  icon: LucideIcon;
}

export const settingsSections: readonly SettingsSection[] = [
  { id: "appearance", label: "Görünüm", icon: Palette },
  { id: "updates", label: "Güncellemeler", icon: Download },
  { id: "data", label: "Veriler ve gizlilik", icon: ShieldCheck },
  { id: "changelog", label: "Sürüm notları", icon: NotebookText },
  { id: "about", label: "Hakkında", icon: Info },
];

// An id the page does not know shows the first section.
export function sectionOf(id: string): SettingsSectionId {
  return settingsSections.find((section) => section.id === id)?.id ?? "appearance";
}
