// Writing a URL again through the platform's URL parser after changing it, with the mask texts
// already in it kept as they stand. A mask such as "••••" would be percent-encoded in a path and
// turned into an international host name in a host; while the parser works it stands in as
// lower-case ASCII letters and digits, which no part of a URL changes, chosen absent from the URL.

function maskStandIn(url: string): string {
  const lower = url.toLowerCase();
  let standIn = "zmarker0";
  for (let n = 1; lower.includes(standIn); n++) standIn = `zmarker${n}`;
  return standIn;
}

// The parser's serialisation of `url` after `change`, each `mask` in it as it was; undefined when
// it is no absolute URL. A mask that `change` writes into the URL is encoded like any other text.
export function rewriteUrl(
  url: string,
  mask: string,
  change: (parsed: URL) => void,
): string | undefined {
  const standIn = maskStandIn(url);
  let parsed: URL;
  try {
    parsed = new URL(url.replaceAll(mask, standIn));
  } catch {
    return undefined;
  }
  change(parsed);
  return parsed.href.replaceAll(standIn, mask);
}
