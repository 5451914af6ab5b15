// Message digests over bytes: MD5, SHA-1, SHA-256, SHA-384 and SHA-512, and HMAC over any of
// them, from the audited hash library. Synchronous, so a value can be computed in the middle of
// resolving a request without the platform's asynchronous crypto interface.
import { hmac } from "@noble/hashes/hmac.js";
import { md5, sha1 } from "@noble/hashes/legacy.js";
import { sha256, sha384, sha512 } from "@noble/hashes/sha2.js";
import type { DigestAlgorithm } from "../core/dynamicValueRecord";

const hashes = { md5, sha1, sha256, sha384, sha512 } as const;

export function hashBytes(algorithm: DigestAlgorithm, message: Uint8Array): Uint8Array {
  return hashes[algorithm](message);
}

export function hmacBytes(algorithm: DigestAlgorithm, key: Uint8Array, message: Uint8Array) {
  return hmac(hashes[algorithm], key, message);
}
