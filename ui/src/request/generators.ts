// Generators of dynamic values: random text, random integers, UUIDs, timestamps and digests.
// They take already resolved texts and numbers, never a workspace, and report a failure by
// throwing an Error whose message is ready to show.
import {
  digestEncodings,
  type DateFormat,
  type DigestAlgorithm,
  type DigestEncoding,
} from "../core/dynamicValueRecord";
import { translate } from "../core/i18n";
import { hashBytes, hmacBytes } from "./digests";

// A source of random bytes: a byte count in, that many bytes out.
export type RandomSource = (count: number) => Uint8Array;

function fail(message: string): never {
  throw new Error(translate(message));
}

const RANDOM_CHUNK = 65_536;

// The platform's cryptographic generator fills at most 65,536 bytes per call.
export function randomBytes(count: number): Uint8Array {
  const bytes = new Uint8Array(count);
  for (let at = 0; at < count; at += RANDOM_CHUNK) {
    crypto.getRandomValues(bytes.subarray(at, Math.min(count, at + RANDOM_CHUNK)));
  }
  return bytes;
}

const upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const lower = "abcdefghijklmnopqrstuvwxyz";
const digits = "0123456789";

export const randomCharsets = {
  alphanumeric: upper + lower + digits,
  letters: upper + lower,
  lowercase: lower,
  uppercase: upper,
  digits,
  hex: "0123456789abcdef",
} as const;

export type RandomCharset = keyof typeof randomCharsets | "custom";

// The distinct characters (whole code points, first occurrence first) a random text draws from.
export function randomCharacterList(
  charset: string | undefined,
  customAlphabet: string | undefined,
): string[] {
  const key = charset ?? "alphanumeric";
  let source: string;
  // A stored alphabet that is not text (a hand-edited file) counts as empty.
  if (key === "custom") source = typeof customAlphabet === "string" ? customAlphabet : "";
  else if (Object.hasOwn(randomCharsets, key))
    source = randomCharsets[key as keyof typeof randomCharsets];
  else fail("Geçerli bir karakter kümesi seçin.");
  const characters = [...new Set(source)];
  if (characters.length < 2 || characters.length > 256) {
    fail("Karakter kümesi 2–256 farklı karakter içermeli.");
  }
  return characters;
}

// Rejection sampling: a byte is used only below the largest multiple of the set's size that
// fits in 256, so every character is equally likely.
export function generateRandomText(
  length: number,
  characters: readonly string[],
  random: RandomSource,
): string {
  const count = characters.length;
  const accepted = 256 - (256 % count);
  const text: string[] = [];
  let attempts = 0;
  while (text.length < length) {
    if (++attempts > length * 20 + 100) fail("Rastgele değer üretilemedi.");
    for (const byte of random(Math.min(4096, 2 * (length - text.length)))) {
      if (byte >= accepted) continue;
      text.push(characters[byte % count]);
      if (text.length === length) break;
    }
  }
  return text.join("");
}

const SAFE_LIMIT = BigInt(Number.MAX_SAFE_INTEGER);
const decimal = /^-?(0|[1-9][0-9]*)$/;

function integerBound(text: string): bigint {
  // "-9007199254740991" is the longest text in range; longer ones are refused before parsing.
  const value = text.length <= 17 && decimal.test(text) ? BigInt(text) : null;
  if (value === null || value > SAFE_LIMIT || value < -SAFE_LIMIT) {
    fail("Sınırlar güvenli tam sayı aralığında olmalı.");
  }
  return value;
}

function bigEndian(bytes: Uint8Array): bigint {
  let value = 0n;
  for (const byte of bytes) value = (value << 8n) | BigInt(byte);
  return value;
}

// Draws enough whole bytes to cover the bit length of the largest offset (range − 1), masks
// them to that length and retries while the offset falls outside the range.
export function generateInteger(minimum: string, maximum: string, random: RandomSource): string {
  const low = integerBound(minimum);
  const high = integerBound(maximum);
  if (low > high) fail("En küçük değer en büyük değerden büyük olamaz.");
  const range = high - low + 1n;
  if (range === 1n) return low.toString();
  const bits = (range - 1n).toString(2).length;
  const mask = (1n << BigInt(bits)) - 1n;
  for (let attempt = 0; attempt < 1024; attempt++) {
    const offset = bigEndian(random(Math.ceil(bits / 8))) & mask;
    if (offset < range) return (low + offset).toString();
  }
  fail("Rastgele sayı üretilemedi.");
}

// All forms are UTC; `now` is in milliseconds since the Unix epoch.
export function formatTimestamp(format: DateFormat | undefined, now: number): string {
  if (format === "unix") return String(Math.floor(now / 1000));
  if (format === "unix-ms") return String(now);
  const iso = new Date(now).toISOString();
  if (format === "date") return iso.slice(0, 10);
  if (format === "time") return iso.slice(11, 19);
  return iso;
}

export const digestAlgorithmLabels: Readonly<Record<DigestAlgorithm, string>> = {
  sha256: "SHA-256",
  sha384: "SHA-384",
  sha512: "SHA-512",
  sha1: "SHA-1",
  md5: "MD5",
};

export type DigestMethod = "hash" | "hmac";

const INPUT_LIMIT = 1_000_000;

function encodeDigest(bytes: Uint8Array, encoding: DigestEncoding): string {
  if (encoding === "hex" || encoding === "hex-upper") {
    const hex = Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
    return encoding === "hex" ? hex : hex.toUpperCase();
  }
  const base64 = btoa(String.fromCharCode(...bytes));
  if (encoding === "base64") return base64;
  return base64.replaceAll("+", "-").replaceAll("/", "_").replace(/=+$/, "");
}

// The digest of `input` ("hash", the key ignored) or its HMAC under `key` ("hmac"), encoded.
export function computeDigest(
  method: string,
  algorithm: DigestAlgorithm,
  encoding: DigestEncoding,
  input: string,
  key: string,
): string {
  if (method !== "hash" && method !== "hmac") fail("Hash veya HMAC yöntemi seçin.");
  if (!Object.hasOwn(digestAlgorithmLabels, algorithm) || !digestEncodings.includes(encoding)) {
    fail("Desteklenmeyen dinamik değer yöntemi.");
  }
  if (input.length > INPUT_LIMIT || key.length > INPUT_LIMIT) {
    fail("Hesaplanacak girdi en fazla 1 MB olabilir.");
  }
  if (method === "hmac" && key === "") fail("HMAC anahtarı gerekli.");
  const encoder = new TextEncoder();
  const message = encoder.encode(input);
  const keyBytes = encoder.encode(key);
  if (message.length > INPUT_LIMIT || keyBytes.length > INPUT_LIMIT) {
    fail("Hesaplanacak girdi en fazla 1 MB UTF-8 olabilir.");
  }
  const digest =
    method === "hash" ? hashBytes(algorithm, message) : hmacBytes(algorithm, keyBytes, message);
  return encodeDigest(digest, encoding);
}
