// Turns one cURL command line into one request of the import collection. The conversion knows a
// fixed set of options and stops the whole import at the first word it does not understand, so
// nothing of the command is dropped silently. It never reads a file the command names.
import { parse, type ParseEntry } from "shell-quote";
import { translate } from "../core/i18n";
import { toWellFormedText } from "../core/wellFormed";
import { newRequest, newRow, type SavedRequest, type UploadRow } from "../core/workspace";
import { addImportedRequest, type ImportContext } from "./importCollection";
import { finiteOr } from "./storedValues";

const defaultTimeout = 30;

function refuse(message: string, params?: readonly unknown[]): never {
  throw new Error(translate(message, params));
}

// Which kind of quote, if any, is open at a point of the command.
type Quoting = "none" | "single" | "double" | "ansi";

// The quoting after the unescaped character `c`; `afterDollar` when an unescaped "$" came just
// before it, which makes a single quote open an ANSI-C quote.
function nextQuoting(quoting: Quoting, c: string, afterDollar: boolean): Quoting {
  if (quoting === "single" || quoting === "ansi") return c === "'" ? "none" : quoting;
  if (quoting === "double") return c === '"' ? "none" : quoting;
  if (c === "'") return afterDollar ? "ansi" : "single";
  return c === '"' ? "double" : quoting;
}

// A backslash before a line break, outside quotes, is no line continuation here: it stands as
// an empty word of its own (an empty quoted word), whether a blank comes before it or not, so
// the option table refuses it.
function emptyWordsForContinuations(text: string): string {
  if (!/\\\r?\n/.test(text)) return text;
  let quoting: Quoting = "none";
  let afterDollar = false;
  const pieces: string[] = [];
  let copied = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === "\\" && quoting !== "single") {
      const escaped = text.startsWith("\r\n", i + 1) ? "\r\n" : (text[i + 1] ?? "");
      if (quoting === "none" && (escaped === "\n" || escaped === "\r\n")) {
        pieces.push(text.slice(copied, i), " ''");
        copied = i + 1;
      }
      i += escaped.length;
      afterDollar = false;
      continue;
    }
    quoting = nextQuoting(quoting, c, afterDollar);
    afterDollar = quoting === "none" && c === "$";
  }
  pieces.push(text.slice(copied));
  return pieces.join("");
}

// Shell words with variable references kept as written. Operators, comments and glob patterns
// come back as objects, and the command is refused for any of them.
export function curlWords(text: string): string[] {
  const entries: ParseEntry[] = parse(emptyWordsForContinuations(text), (name) => `$${name}`);
  return entries.map((entry) => {
    if (typeof entry !== "string") {
      refuse("cURL içinde komut zincirleri veya yönlendirmeler desteklenmiyor.");
    }
    return entry;
  });
}

// Escapes the UTF-8 bytes of every character but letters, digits and - _ . ! ~ * ' ( ).
export const percentEncode = (text: string) => encodeURIComponent(toWellFormedText(text));

interface Conversion {
  request: SavedRequest;
  bodyPieces: string[];
  methodSet: boolean;
  getMode: boolean;
  context: ImportContext;
}

type ValueOption = (conversion: Conversion, value: string, word: string) => void;
type FlagOption = (conversion: Conversion) => void;

function addBody(conversion: Conversion, piece: string): void {
  if (piece.startsWith("@"))
    refuse("cURL dosya referansları otomatik okunmaz. Gövdeyi elle ekleyin.");
  conversion.bodyPieces.push(piece);
  conversion.request.bodyType = "form";
  if (!conversion.methodSet) conversion.request.method = "POST";
}

function urlEncodedPiece(value: string): string {
  if (value.startsWith("@")) return value;
  const equals = value.indexOf("=");
  if (equals < 0) return percentEncode(value);
  return `${value.slice(0, equals)}=${percentEncode(value.slice(equals + 1))}`;
}

const setMethod: ValueOption = (c, value) => {
  c.request.method = value.toUpperCase();
  c.methodSet = true;
};

const addHeader: ValueOption = (c, value) => {
  const colon = value.indexOf(":");
  if (colon < 1) refuse("Geçersiz cURL header.");
  c.request.headers.push(newRow(value.slice(0, colon), value.slice(colon + 1).trim()));
};

const setUser: ValueOption = (c, value) => {
  const colon = value.indexOf(":");
  if (colon < 0) refuse("cURL Basic Auth için kullanıcı:parola biçimi gerekli.");
  c.request.auth = {
    type: "basic",
    username: value.slice(0, colon),
    password: value.slice(colon + 1),
  };
};

const addFormPart: ValueOption = (c, value) => {
  const equals = value.indexOf("=");
  if (equals < 1) refuse("cURL form alanı name=value biçiminde olmalı.");
  const content = value.slice(equals + 1);
  const isFile = content.startsWith("@");
  if (isFile) {
    c.context.warnings.add(
      "Dosya referansları otomatik okunmaz; multipart dosyasını bu cihazdan yeniden seçin.",
    );
  }
  const row = newRow(value.slice(0, equals), isFile ? "" : content);
  const part: UploadRow = { ...row, type: isFile ? "file" : "text" };
  c.request.multipart = [...(c.request.multipart ?? []), part];
  c.request.bodyType = "multipart";
  if (!c.methodSet) c.request.method = "POST";
};

const addCookie: ValueOption = (c, value) => {
  if (!value.includes("=") || value.startsWith("@")) refuse("Cookie dosyaları otomatik okunmaz.");
  c.request.headers.push(newRow("Cookie", value));
};

const plainData: ValueOption = (c, value) => addBody(c, value);

const valueOptions: ReadonlyMap<string, ValueOption> = new Map([
  ["-X", setMethod],
  ["--request", setMethod],
  ["-H", addHeader],
  ["--header", addHeader],
  ["-d", plainData],
  ["--data", plainData],
  ["--data-raw", plainData],
  ["--data-binary", plainData],
  ["--data-urlencode", (c, value) => addBody(c, urlEncodedPiece(value))],
  ["--url", (c, value) => (c.request.url = value)],
  ["-u", setUser],
  ["--user", setUser],
  ["--oauth2-bearer", (c, value) => (c.request.auth = { type: "bearer", token: value })],
  ["-m", (c, value) => (c.request.timeout = finiteOr(Number(value), defaultTimeout))],
  ["--max-time", (c, value) => (c.request.timeout = finiteOr(Number(value), defaultTimeout))],
  ["-F", addFormPart],
  ["--form", addFormPart],
  ["-b", addCookie],
  ["--cookie", addCookie],
] satisfies [string, ValueOption][]);

const head: FlagOption = (c) => {
  c.request.method = "HEAD";
  c.methodSet = true;
};
const follow: FlagOption = (c) => (c.request.followRedirects = true);
const getMode: FlagOption = (c) => (c.getMode = true);

const flagOptions: ReadonlyMap<string, FlagOption> = new Map([
  ["-I", head],
  ["--head", head],
  ["-L", follow],
  ["--location", follow],
  ["-G", getMode],
  ["--get", getMode],
  ["--compressed", () => {}],
] satisfies [string, FlagOption][]);

function readWords(conversion: Conversion, words: readonly string[]): void {
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    const valueOption = valueOptions.get(word);
    const flagOption = flagOptions.get(word);
    if (valueOption) {
      if (i + 1 >= words.length) refuse("{0} için değer eksik.", [word]);
      i += 1;
      valueOption(conversion, words[i], word);
    } else if (flagOption) {
      flagOption(conversion);
    } else if (word.startsWith("-")) {
      refuse("Desteklenmeyen cURL seçeneği: {0}. Sessizce atlamak yerine içe aktarma durduruldu.", [
        word,
      ]);
    } else if (word.startsWith("http://") || word.startsWith("https://")) {
      conversion.request.url = word;
    } else {
      refuse("Tanınmayan cURL öğesi: {0}", [word]);
    }
  }
}

// The data of a GET-mode command moves into query rows; the URL keeps its own query string.
function moveBodyToQuery(conversion: Conversion): void {
  const { request } = conversion;
  for (const [key, value] of new URLSearchParams(request.body)) {
    request.query.push(newRow(key, value));
  }
  request.body = "";
  request.bodyType = "none";
  if (!conversion.methodSet) request.method = "GET";
}

const isContentType = (name: string) => name.toLowerCase() === "content-type";

function finish(conversion: Conversion): SavedRequest {
  const { request } = conversion;
  if (request.url === "") refuse("cURL içinde HTTP/HTTPS adresi bulunamadı.");
  request.body = conversion.bodyPieces.join("&");
  if (conversion.getMode) moveBodyToQuery(conversion);
  if (request.bodyType === "multipart") {
    request.headers = request.headers.filter((header) => !isContentType(header.key));
  }
  const declaresJson = request.headers.some(
    (header) => isContentType(header.key) && header.value.includes("json"),
  );
  if (declaresJson && request.bodyType !== "none" && request.bodyType !== "multipart") {
    request.bodyType = "json";
  }
  return request;
}

// Adds the request of a cURL command line to the import collection, or refuses the import.
export function convertCurl(text: string, context: ImportContext): void {
  const conversion: Conversion = {
    request: newRequest(translate("cURL isteği")),
    bodyPieces: [],
    methodSet: false,
    getMode: false,
    context,
  };
  readWords(conversion, curlWords(text));
  addImportedRequest(context.collection, finish(conversion));
}
