// The window and document title.
export const productTitle = "Tolvane — API Workspace";
