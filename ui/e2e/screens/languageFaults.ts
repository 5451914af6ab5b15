// Turkish left in the English look. The screens' workspace is written in English, so Turkish on
// an English screen comes from the interface or from a native message shown untranslated.
import { englishTable } from "../../src/core/dictionary";

// Every text of the page, shown or folded away (a closed error detail), one per text node, and
// the names and hints of its elements. The options of a choice are left out: the language choice
// names each language in its own ("Türkçe"). (Run inside the page; it uses nothing of this
// module's scope.)
export function pageTexts(): string[] {
  const texts: string[] = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.parentElement?.closest("option, script, style")) texts.push(node.textContent ?? "");
  }
  const named = document.body.querySelectorAll("[title], [aria-label], [placeholder], [alt]");
  for (const element of named) {
    for (const name of ["title", "aria-label", "placeholder", "alt"]) {
      const value = element.getAttribute(name);
      if (value) texts.push(value);
    }
  }
  return texts;
}

const turkishLetter = /[çğıİöşüÇĞÖŞÜ]/;

// Texts of the dictionary that differ in English: shown as they are, they were not translated.
// This finds the Turkish texts written without a Turkish letter ("Tolvane projesi").
const turkishKeys = new Set(
  [...englishTable].filter(([key, english]) => english !== key).map(([key]) => key.trim()),
);

// The texts among `texts` that are Turkish: with a letter only Turkish has, or a text of the
// dictionary as its key.
export function untranslatedTexts(texts: readonly string[]): string[] {
  const found = new Set<string>();
  for (const text of texts) {
    const shown = text.replace(/\s+/g, " ").trim();
    if (turkishLetter.test(shown) || turkishKeys.has(shown)) found.add(shown.slice(0, 100));
  }
  return [...found].map((text) => `Turkish text in English: "${text}"`);
}
