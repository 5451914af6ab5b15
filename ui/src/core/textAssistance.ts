// Text fields hold URLs, tokens, JSON and header names: spell checking, autocorrection, writing
// suggestions, capitalisation and autocomplete would only damage them. This turns all of them off
// for the fields already in the document and, through an observer kept for the document's life,
// for every field added later.
const textFields = 'input, textarea, [contenteditable="true"]';

const quietAttributes: readonly (readonly [string, string])[] = [
  ["spellcheck", "false"],
  ["autocorrect", "off"],
  ["writingsuggestions", "false"],
  ["autocapitalize", "off"],
  ["autocomplete", "off"],
  ["data-gramm", "false"],
];

function quiet(field: Element): void {
  for (const [name, value] of quietAttributes) field.setAttribute(name, value);
}

function quietWithin(element: Element): void {
  if (element.matches(textFields)) quiet(element);
  element.querySelectorAll(textFields).forEach(quiet);
}

export function disableTextAssistance(doc: Document): MutationObserver {
  quietWithin(doc.documentElement);
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      record.addedNodes.forEach((node) => {
        if (node.nodeType === Node.ELEMENT_NODE) quietWithin(node as Element);
      });
    }
  });
  observer.observe(doc.documentElement, { childList: true, subtree: true });
  return observer;
}
