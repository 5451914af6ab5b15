// Finding {{name}} references in a text: two opening braces, optional blanks, a name of characters
// other than braces, optional blanks, two closing braces. The scan reads each character a bounded
// number of times, so a text such as "{{" followed by a long run of blanks costs one pass and never
// the quadratic backtracking a regular expression would spend on it.

export interface Reference {
  // Where the opening braces start and where the closing braces end.
  start: number;
  end: number;
  // The text between the braces without its surrounding blanks; a text of blanks only names its
  // last blank, as the pattern with a lazy name between greedy blanks does.
  name: string;
}

const openBrace = 0x7b;
const closeBrace = 0x7d;

function nextBrace(text: string, from: number): number {
  for (let i = from; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    if (code === openBrace || code === closeBrace) return i;
  }
  return -1;
}

function referenceName(inner: string): string {
  const name = inner.trim();
  return name === "" ? inner[inner.length - 1] : name;
}

// The first reference that starts at or after `from`, or null.
export function nextReference(text: string, from = 0): Reference | null {
  let start = text.indexOf("{{", from);
  while (start >= 0) {
    const brace = nextBrace(text, start + 2);
    // Without a later brace no reference can close, here or further on.
    if (brace < 0) return null;
    if (brace > start + 2 && text.startsWith("}}", brace)) {
      return { start, end: brace + 2, name: referenceName(text.slice(start + 2, brace)) };
    }
    // Braces right after the opening pair may open a reference one place on; otherwise none
    // starts before the brace found, since everything up to it is free of braces.
    start = text.indexOf("{{", brace === start + 2 ? start + 1 : brace);
  }
  return null;
}

// Every reference of the text, left to right, without overlaps.
export function* references(text: string): Generator<Reference> {
  let found = nextReference(text);
  while (found !== null) {
    yield found;
    found = nextReference(text, found.end);
  }
}
