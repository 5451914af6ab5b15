// Turkish left in the English look: every text of the page, shown or folded away (a closed
// error detail), and the names and hints of its elements, with a letter only Turkish has. The
// screens' workspace is written in English, so such a letter comes from the interface or from a
// native message shown untranslated. A language's own name in the language choice ("Türkçe")
// is no fault. (Run inside the page; it uses nothing of this module's scope.)
export function findTurkishTexts(): string[] {
  const turkish = /[çğıİöşüÇĞÖŞÜ]/;
  const found = new Set<string>();
  const note = (text: string) => {
    if (turkish.test(text)) found.add(text.replace(/\s+/g, " ").trim().slice(0, 100));
  };
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.parentElement?.closest("option, script, style")) note(node.textContent ?? "");
  }
  for (const element of document.body.querySelectorAll(
    "[title], [aria-label], [placeholder], [alt]",
  )) {
    for (const name of ["title", "aria-label", "placeholder", "alt"]) {
      note(element.getAttribute(name) ?? "");
    }
  }
  return [...found].map((text) => `Turkish text in English: "${text}"`);
}
