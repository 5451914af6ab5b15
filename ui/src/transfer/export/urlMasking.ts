// Masking of the texts that carry name=value pairs and credentials in a URL's own syntax: URLs,
// request names (an imported request is often named by its URL) and url-encoded form bodies.
import { rewriteUrl } from "../../core/urlRewrite";
import { redactionMarker } from "../../request/assembly";
import type { Masker } from "./secretFinder";
import { isSecretName, isTemplateValue } from "./secretNames";

const encodedMarker = encodeURIComponent(redactionMarker);

function decodedName(name: string, plusIsSpace: boolean): string {
  try {
    return decodeURIComponent(plusIsSpace ? name.replaceAll("+", " ") : name);
  } catch {
    return name;
  }
}

const hidesValue = (name: string, value: string, plusIsSpace: boolean) =>
  isSecretName(decodedName(name, plusIsSpace)) && !isTemplateValue(value);

// Pairs after "?" or "&" (and "#", where sign-in callbacks put their tokens).
const urlPair = /([?&#])([^=&#?]*)=([^&#]*)/g;

function maskUrlPairs(url: string): string {
  return url.replace(urlPair, (pair: string, start: string, name: string, value: string) =>
    hidesValue(name, value, false) ? `${start}${name}=${encodedMarker}` : pair,
  );
}

// The password of "scheme://user:password@", wherever such a URL stands in the text; as URL
// parsers do, the last "@" before the path ends it.
const userInfo = /([A-Za-z][A-Za-z0-9+.-]*:\/\/[^\s/?#@:]*):([^\s/?#]+)@/g;

function maskUserInfo(text: string): string {
  return text.replace(userInfo, (whole: string, user: string, password: string) =>
    isTemplateValue(password) ? whole : `${user}:${encodedMarker}@`,
  );
}

// Secret-named query parameters get the marker, and the query is written again as form data.
function hideSecretParameters(parsed: URL): void {
  const pairs = [...parsed.searchParams];
  if (!pairs.some(([name]) => isSecretName(name))) return;
  parsed.search = new URLSearchParams(
    pairs.map(([name, value]) => [name, isSecretName(name) ? redactionMarker : value]),
  ).toString();
}

// An absolute URL without references comes out in the parser's serialisation, its secret-named
// query parameters set to the marker, and the markers already in it kept as they are; anything
// else is left as it is.
function normalised(url: string): string {
  if (url.includes("{{")) return url;
  return rewriteUrl(url, redactionMarker, hideSecretParameters) ?? url;
}

// Known secrets are masked before the parser writes the URL again, so each is found as it was
// written, and after it, in the forms the parser gave the rest (`mask` knows them).
export function maskUrl(url: string, mask: Masker): string {
  return mask(normalised(mask(maskUserInfo(maskUrlPairs(url)))));
}

// A request name (an imported one is often its URL) is masked like a URL but keeps its own spelling.
export function maskName(name: string, mask: Masker): string {
  return mask(maskUserInfo(maskUrlPairs(name)));
}

// A form body's secret-named pairs get the marker; the rest is masked like any text.
export function maskFormBody(body: string, mask: Masker): string {
  const pairs = body.split("&").map((pair) => {
    const equals = pair.indexOf("=");
    if (equals < 0) return pair;
    const name = pair.slice(0, equals);
    return hidesValue(name, pair.slice(equals + 1), true) ? `${name}=${encodedMarker}` : pair;
  });
  return mask(pairs.join("&"));
}
