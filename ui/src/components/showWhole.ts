// A ref callback for a part that opens below what the user pressed (a confirmation under its
// button): once it is in the document, the part is scrolled wholly into view, moving as little
// as possible.
export function showWhole(element: HTMLElement | null): void {
  element?.scrollIntoView?.({ block: "nearest" });
}
