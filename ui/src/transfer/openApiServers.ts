// Server addresses of an API description: the document's base address, which becomes the
// collection's `base_url` variable, and the address an operation or path item names for itself.
import type { WarningList } from "./importCollection";
import { asText, isPresent, isRecord } from "./storedValues";

export const baseUrlReference = "{{base_url}}";

export function isAbsoluteAddress(address: string): boolean {
  return address.startsWith("http://") || address.startsWith("https://");
}

// Every variable of the server written in braces in its address becomes the variable's default.
function withDefaults(address: string, variables: unknown): string {
  if (!isRecord(variables)) return address;
  let filled = address;
  for (const [name, variable] of Object.entries(variables)) {
    const value = isRecord(variable) ? asText(variable.default) : "";
    filled = filled.replaceAll(`{${name}}`, value);
  }
  return filled;
}

// The address of the first server of a list, when it names one.
export function firstServerAddress(servers: unknown): string | undefined {
  if (!Array.isArray(servers) || servers.length === 0) return undefined;
  const [server] = servers as unknown[];
  if (!isRecord(server) || !isPresent(server.url)) return undefined;
  return withDefaults(asText(server.url), server.variables);
}

function swaggerAddress(document: Record<string, unknown>): string | undefined {
  if (!isPresent(document.host)) return undefined;
  const schemes = Array.isArray(document.schemes) ? (document.schemes as unknown[]) : [];
  const scheme = isPresent(schemes[0]) ? asText(schemes[0]) : "https";
  const basePath = isPresent(document.basePath) ? asText(document.basePath) : "";
  return `${scheme}://${asText(document.host)}${basePath}`;
}

// The document's base address, or the variable reference itself when it names none; a base that
// is not a complete address is reported.
export function documentBase(document: Record<string, unknown>, warnings: WarningList): string {
  const base = firstServerAddress(document.servers) ?? swaggerAddress(document) ?? baseUrlReference;
  if (!isAbsoluteAddress(base)) {
    warnings.add(
      "API sunucusu eksik veya göreli. Değişkenler bölümünde base_url değerini tam adres olarak düzenleyin.",
    );
  }
  return base;
}
