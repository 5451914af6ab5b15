// The forms in which the platform's URL parser writes a text again when it stands in a URL: in a
// path, a query (of a special scheme such as https, or of any other) or a fragment it is
// percent-encoded by that part's own rules, a backslash in the path of a special URL becomes "/",
// and a host is written in small letters. A secret written plainly into a URL comes out of the
// parser's serialisation in one of these forms.

// Decodes the percent escapes that form valid UTF-8 and leaves the rest as written.
function decodedEscapes(text: string): string {
  return text.replace(/(?:%[0-9A-Fa-f]{2})+/g, (run) => {
    try {
      return decodeURIComponent(run);
    } catch {
      return run;
    }
  });
}

interface UrlPart {
  // The URL the text is written into, by appending it.
  prefix: string;
  // The text as the parser wrote it again; undefined when it did not stay in this part.
  read: (url: URL) => string | undefined;
  // The text the form must decode to: what the parser keeps of it besides its escapes.
  kept: (text: string) => string;
}

const unchanged = (text: string) => text;

const parts: readonly UrlPart[] = [
  {
    prefix: "https://form.invalid/",
    read: (url) => (url.search === "" && url.hash === "" ? url.pathname.slice(1) : undefined),
    kept: (text) => text.replaceAll("\\", "/"),
  },
  {
    prefix: "https://form.invalid/?",
    read: (url) => (url.hash === "" ? url.search.slice(1) : undefined),
    kept: unchanged,
  },
  {
    prefix: "form:/?",
    read: (url) => (url.hash === "" ? url.search.slice(1) : undefined),
    kept: unchanged,
  },
  { prefix: "https://form.invalid/#", read: (url) => url.hash.slice(1), kept: unchanged },
];

// The form `text` takes in `part`, when the parser keeps all of it there (no dot segment
// removed, no "?" or "#" starting another part, no blank trimmed).
function partForm(text: string, part: UrlPart): string | undefined {
  let url: URL;
  try {
    url = new URL(part.prefix + text);
  } catch {
    return undefined;
  }
  const form = part.read(url);
  if (form === undefined || decodedEscapes(form) !== part.kept(text)) return undefined;
  return form;
}

// The forms of `text` in a URL's path, query and fragment and in its host, without repeats and
// without the text itself.
export function urlForms(text: string): string[] {
  const forms = new Set<string>();
  for (const part of parts) {
    const form = partForm(text, part);
    if (form !== undefined) forms.add(form);
  }
  forms.add(text.toLowerCase());
  forms.delete(text);
  forms.delete("");
  return [...forms];
}
