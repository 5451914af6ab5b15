// The window and document title.
export const productTitle = "Tolvane — API Workspace";

// The installed version, as the native side's configuration names it.
export const appVersion = "1.9.0";
