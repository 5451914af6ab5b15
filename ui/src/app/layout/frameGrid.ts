// The frame's class and inline style: the grid of the rail, the sidebar's column (its width while
// pinned, none otherwise) and the main area, and the sidebar's width for the sheet the sidebar is
// in the other modes.
import type { CSSProperties } from "react";
import type { SidebarMode } from "../../core/preferences";

export function frameGrid(mode: SidebarMode, sidebarWidth: number, sidebarVisible: boolean) {
  const gridColumns = `58px ${mode === "pinned" ? sidebarWidth : 0}px minmax(0, 1fr)`;
  return {
    className: `app sidebar-${mode}${sidebarVisible ? " sidebar-visible" : ""}`,
    style: {
      gridTemplateColumns: gridColumns,
      "--sidebar-width": `${sidebarWidth}px`,
    } as CSSProperties,
  };
}
