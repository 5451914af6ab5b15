// The texts one secret value can take in what an exchange carries: the value as it is, and the
// way URLs, form bodies, JSON, HTML and Base64 write it. The same list as the one the history
// uses to hide secrets before it stores an exchange, so what the history hides is hidden here too.
import { isWellFormedText } from "./wellFormed";

// One text to look for. `anyCase[i]` is true where the character at i, an ASCII letter, may
// stand in either case (hex digits of an escape, a host name's letters); every other character
// matches exactly.
export interface SecretForm {
  text: string;
  anyCase: readonly boolean[];
}

// A value shorter than this many characters is looked for only as it is: its encoded forms would
// be too short to tell apart from ordinary text.
export const encodedFormMinChars = 4;

// A text looked for as it is.
export const exactForm = (text: string): SecretForm => ({
  text,
  anyCase: Array<boolean>(text.length).fill(false),
});

// Builds one form piece by piece, marking where case does not matter.
class FormText {
  private text = "";
  private readonly anyCase: boolean[] = [];

  exact(piece: string): void {
    this.append(piece, false);
  }

  loose(piece: string): void {
    this.append(piece, true);
  }

  // `prefix` (exact) and `value` as `digits` upper-case hex digits, in either case.
  hex(prefix: string, value: number, digits: number): void {
    this.exact(prefix);
    this.loose(value.toString(16).toUpperCase().padStart(digits, "0"));
  }

  take(): SecretForm {
    return { text: this.text, anyCase: this.anyCase };
  }

  private append(piece: string, anyCase: boolean): void {
    this.text += piece;
    for (let i = 0; i < piece.length; i += 1) this.anyCase.push(anyCase);
  }
}

// Each distinct text once; a text found with different case rules keeps the looser of them.
export class FormSet {
  private readonly forms = new Map<string, boolean[]>();

  add(form: SecretForm): void {
    if (form.text === "") return;
    const known = this.forms.get(form.text);
    if (known === undefined) this.forms.set(form.text, [...form.anyCase]);
    else form.anyCase.forEach((loose, i) => (known[i] ||= loose));
  }

  take(): SecretForm[] {
    return [...this.forms].map(([text, anyCase]) => ({ text, anyCase }));
  }
}

// The percent-encode sets of the URL rules, by the ASCII characters each adds to the C0 control
// set (controls and everything above "~"), each set holding the one before it.
const queryExtra = ' "#<>';
const pathExtra = queryExtra + "?^`{}";
const userinfoExtra = pathExtra + "/:;=@[\\]^|";
const componentExtra = userinfoExtra + "$%&+,";
const encodeSets = [
  ' "<>`', // fragment
  queryExtra,
  queryExtra + "'", // special query
  pathExtra,
  userinfoExtra,
  componentExtra,
  componentExtra + "!'()~", // form body
];

const unreserved = /[A-Za-z0-9\-._~]/;

function percentEncoded(
  bytes: Uint8Array,
  encoded: (byte: number) => boolean,
  blankAsPlus: boolean,
): SecretForm {
  const form = new FormText();
  for (const byte of bytes) {
    if (blankAsPlus && byte === 0x20) form.exact("+");
    else if (encoded(byte)) form.hex("%", byte, 2);
    else form.exact(String.fromCharCode(byte));
  }
  return form.take();
}

function addPercentForms(forms: FormSet, bytes: Uint8Array): void {
  const outsideAscii = (byte: number) => byte < 0x20 || byte > 0x7e;
  for (const plus of [false, true]) {
    for (const set of encodeSets) {
      forms.add(
        percentEncoded(bytes, (b) => outsideAscii(b) || set.includes(String.fromCharCode(b)), plus),
      );
    }
    forms.add(percentEncoded(bytes, (b) => !unreserved.test(String.fromCharCode(b)), plus));
  }
}

// Characters the host parser refuses, or that would end the host inside an address.
const notInHost = /[\0-\x20#/:<>?@[\\\]^|\x7f]/;
const ipv4 = /^\d+\.\d+\.\d+\.\d+$/;

// Where the value stands in a host name: the host parser lower-cases ASCII and punycodes the rest.
// An address that would be read as an IPv4 number has no such form. A server that echoes the Host
// header Base64-encoded writes that host name, not the value.
function addHostForms(forms: FormSet, secret: string): void {
  if (notInHost.test(secret)) return;
  let host: string;
  try {
    host = new URL(`http://${secret}/`).hostname;
  } catch {
    return;
  }
  if (ipv4.test(host)) return;
  const form = new FormText();
  form.loose(host);
  forms.add(form.take());
  addBase64Forms(forms, new TextEncoder().encode(host));
}

interface JsonEscapes {
  solidus?: boolean; // "/" as "\/"
  ascii?: boolean; // every non-ASCII character as \u escapes
  html?: boolean; // <, >, &, U+2028 and U+2029 as \u escapes
}

const shortEscapes: Readonly<Record<string, string>> = {
  '"': '\\"',
  "\\": "\\\\",
  "\b": "\\b",
  "\f": "\\f",
  "\n": "\\n",
  "\r": "\\r",
  "\t": "\\t",
};

function appendJsonCharacter(form: FormText, character: string, escapes: JsonEscapes): void {
  const short = shortEscapes[character];
  if (short !== undefined) return form.exact(short);
  const cp = character.codePointAt(0)!;
  const htmlEscaped = escapes.html === true && "<>&\u2028\u2029".includes(character);
  if (cp < 0x20 || htmlEscaped || (escapes.ascii === true && cp >= 0x80)) {
    // A character beyond U+FFFF is written as its two surrogates.
    for (let i = 0; i < character.length; i += 1) form.hex("\\u", character.charCodeAt(i), 4);
    return;
  }
  form.exact(escapes.solidus === true && character === "/" ? "\\/" : character);
}

function addJsonForms(forms: FormSet, secret: string): void {
  const variants: JsonEscapes[] = [
    {},
    { solidus: true },
    { ascii: true },
    { solidus: true, ascii: true },
    { html: true },
  ];
  for (const escapes of variants) {
    const form = new FormText();
    for (const character of secret) appendJsonCharacter(form, character, escapes);
    forms.add(form.take());
  }
  // A value that holds escapes and was put raw inside a JSON string reads back decoded.
  if (!secret.includes("\\")) return;
  let decoded: unknown;
  try {
    decoded = JSON.parse(`"${secret}"`);
  } catch {
    return;
  }
  if (typeof decoded === "string") forms.add(exactForm(decoded));
}

// The entity each HTML escaper writes for & < > " ' (the empty text: the character stays).
const htmlEscapers: readonly (readonly string[])[] = [
  ["&amp;", "&lt;", "&gt;", "", ""],
  ["&amp;", "&lt;", "&gt;", "&quot;", ""],
  ["&amp;", "&lt;", "&gt;", "&quot;", "&#39;"],
  ["&amp;", "&lt;", "&gt;", "&quot;", "&#x27;"],
  ["&amp;", "&lt;", "&gt;", "&#34;", "&#39;"],
  ["&amp;", "&lt;", "&gt;", "&quot;", "&apos;"],
];

function addHtmlForms(forms: FormSet, secret: string): void {
  for (const entities of htmlEscapers) {
    const form = new FormText();
    for (const character of secret) {
      const entity = entities["&<>\"'".indexOf(character)] ?? "";
      if (entity === "") {
        form.exact(character);
      } else if (entity.startsWith("&#x")) {
        form.exact("&#");
        form.loose(entity.slice(2, -1));
        form.exact(";");
      } else {
        form.exact(entity);
      }
    }
    forms.add(form.take());
  }
}

function base64(bytes: Uint8Array): string {
  let binary = "";
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary);
}

// The Base64 characters that only the value's bytes decide when it stands `offset` bytes (0, 1
// or 2) after the start of a three-byte group: character j covers bits 6j to 6j+5 of the stream.
function addBase64Forms(forms: FormSet, bytes: Uint8Array): void {
  for (let offset = 0; offset < 3; offset += 1) {
    const padded = new Uint8Array(offset + bytes.length + 2);
    padded.set(bytes, offset);
    const first = Math.floor((8 * offset + 5) / 6);
    const end = Math.floor((8 * (offset + bytes.length)) / 6);
    if (end <= first) continue;
    const standard = base64(padded).slice(first, end);
    const urlSafe = standard.replaceAll("+", "-").replaceAll("/", "_");
    forms.add(exactForm(standard));
    forms.add(exactForm(urlSafe));
  }
}

// The forms of a non-empty `secret` in what an exchange carries, each text once:
// - as it is;
// - from `encodedFormMinChars` characters on, also:
//   - percent-encoded (as UTF-8) by each set a URL or form writer uses (fragment, query, special
//     query, path, user information, component, form body, RFC 3986 unreserved), a blank as %20
//     or "+", hex digits in either case;
//   - as a host name (lower-cased, or punycoded where it is not ASCII), letters in either case,
//     and that host name's Base64 forms (as below);
//   - JSON-escaped, minimal or with "\/", \u escapes for non-ASCII or for <, >, &;
//   - read as the inside of a JSON string, when it holds escapes;
//   - HTML-escaped with the usual entity choices;
//   - Base64 (standard and URL-safe alphabet) at the three byte alignments: the characters that
//     depend on the value's bytes alone, wherever in a longer byte string it stands.
// A value with a lone surrogate has no UTF-8 and is looked for only as it is.
export function exchangeSecretForms(secret: string): SecretForm[] {
  const forms = new FormSet();
  forms.add(exactForm(secret));
  if ([...secret].length >= encodedFormMinChars && isWellFormedText(secret)) {
    const bytes = new TextEncoder().encode(secret);
    addPercentForms(forms, bytes);
    addHostForms(forms, secret);
    addJsonForms(forms, secret);
    addHtmlForms(forms, secret);
    addBase64Forms(forms, bytes);
  }
  return forms.take();
}
