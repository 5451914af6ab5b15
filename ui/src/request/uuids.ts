// UUIDs of RFC 9562: versions 1 to 8 and the nil and max values, written in lower case in the
// 8-4-4-4-12 form. Time-based versions take the instant from the caller and, having no node
// address, fill the clock sequence and node with random bytes (the node with its multicast bit
// set), so that one instant and one random source always give the same UUID.
import { translate } from "../core/i18n";
import { hashBytes } from "./digests";
import type { RandomSource } from "./generators";

export const uuidNamespaces = {
  DNS: "6ba7b810-9dad-11d1-80b4-00c04fd430c8",
  URL: "6ba7b811-9dad-11d1-80b4-00c04fd430c8",
  OID: "6ba7b812-9dad-11d1-80b4-00c04fd430c8",
  X500: "6ba7b814-9dad-11d1-80b4-00c04fd430c8",
} as const;

// Each version reads only its own inputs: the name and name space (3, 5), the local identifier
// and domain (2), the payload (8), the instant (1, 2, 6, 7) and the random source.
export interface UuidRequest {
  version: unknown;
  name?: string;
  namespace?: string;
  localId?: string;
  domain?: unknown;
  payload?: string;
  now: number;
  random: RandomSource;
}

function fail(message: string): never {
  throw new Error(translate(message));
}

const NIL = "00000000-0000-0000-0000-000000000000";
const MAX = "ffffffff-ffff-ffff-ffff-ffffffffffff";
const namespacePattern =
  /^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;

function hexBytes(hex: string): Uint8Array {
  return Uint8Array.from(hex.match(/../g) ?? [], (pair) => parseInt(pair, 16));
}

function formatUuid(bytes: Uint8Array): string {
  const hex = Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
  return [
    hex.slice(0, 8),
    hex.slice(8, 12),
    hex.slice(12, 16),
    hex.slice(16, 20),
    hex.slice(20),
  ].join("-");
}

// The version in the high nibble of byte 6 and the variant 10 in the top bits of byte 8.
function stamp(bytes: Uint8Array, version: number): Uint8Array {
  bytes[6] = (bytes[6] & 0x0f) | (version << 4);
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  return bytes;
}

function nameBased(version: 3 | 5, request: UuidRequest): Uint8Array {
  const namespace = request.namespace ?? uuidNamespaces.DNS;
  const lowered = namespace.toLowerCase();
  if (!namespacePattern.test(namespace) && lowered !== NIL && lowered !== MAX) {
    fail("Geçerli bir UUID namespace girin.");
  }
  const name = new TextEncoder().encode(request.name ?? "");
  const message = new Uint8Array(16 + name.length);
  message.set(hexBytes(lowered.replaceAll("-", "")));
  message.set(name, 16);
  return stamp(hashBytes(version === 3 ? "md5" : "sha1", message).slice(0, 16), version);
}

// 100-nanosecond intervals since 1582-10-15, the start of the Gregorian calendar.
function gregorianTime(now: number): bigint {
  return BigInt(Math.floor(now)) * 10_000n + 0x01b21dd213814000n;
}

// Bytes 8 to 15 of a time-based UUID: clock sequence and node, random, node multicast bit set.
function clockAndNode(random: RandomSource): Uint8Array {
  const bytes = random(16).slice(0, 16);
  bytes[10] |= 0x01;
  return bytes;
}

function writeBigEndian(bytes: Uint8Array, at: number, width: number, value: bigint): void {
  for (let i = width - 1; i >= 0; i--, value >>= 8n) bytes[at + i] = Number(value & 0xffn);
}

// Version 1 writes the time low field first; version 6 writes the time from its high bits on.
function timeBased(version: 1 | 6, request: UuidRequest): Uint8Array {
  const time = gregorianTime(request.now);
  const bytes = clockAndNode(request.random);
  if (version === 1) {
    writeBigEndian(bytes, 0, 4, time & 0xffffffffn);
    writeBigEndian(bytes, 4, 2, (time >> 32n) & 0xffffn);
    writeBigEndian(bytes, 6, 2, (time >> 48n) & 0x0fffn);
  } else {
    writeBigEndian(bytes, 0, 6, time >> 12n);
    writeBigEndian(bytes, 6, 2, time & 0x0fffn);
  }
  return stamp(bytes, version);
}

const localIdPattern = /^(0|[1-9][0-9]{0,9})$/;

function dceSecurity(request: UuidRequest): Uint8Array {
  const localId = request.localId ?? "0";
  const domain = request.domain ?? 0;
  if (
    !localIdPattern.test(localId) ||
    Number(localId) > 0xffffffff ||
    ![0, 1, 2].includes(domain as number)
  ) {
    fail("DCE kimliği 0–4294967295, domain ise 0/1/2 olmalı.");
  }
  const bytes = timeBased(1, request);
  bytes[6] = (bytes[6] & 0x0f) | 0x20;
  bytes[9] = domain as number;
  writeBigEndian(bytes, 0, 4, BigInt(localId));
  return bytes;
}

function customPayload(request: UuidRequest): Uint8Array {
  const payload = request.payload ?? "";
  if (payload !== "" && !/^[0-9a-f]{32}$/i.test(payload)) {
    fail("UUID v8 özel verisi 32 hex karakter olmalı; rastgele veri için boş bırakın.");
  }
  const bytes = payload === "" ? request.random(16).slice(0, 16) : hexBytes(payload);
  return stamp(bytes, 8);
}

function unixTimeOrdered(request: UuidRequest): Uint8Array {
  const bytes = request.random(16).slice(0, 16);
  writeBigEndian(bytes, 0, 6, BigInt(Math.floor(request.now)));
  return stamp(bytes, 7);
}

export function generateUuid(request: UuidRequest): string {
  switch (request.version) {
    case "nil":
      return NIL;
    case "max":
      return MAX;
    case 1:
    case 6:
      return formatUuid(timeBased(request.version, request));
    case 2:
      return formatUuid(dceSecurity(request));
    case 3:
    case 5:
      return formatUuid(nameBased(request.version, request));
    case 4:
      return formatUuid(stamp(request.random(16).slice(0, 16), 4));
    case 7:
      return formatUuid(unixTimeOrdered(request));
    case 8:
      return formatUuid(customPayload(request));
    default:
      return fail("Desteklenmeyen UUID sürümü.");
  }
}
