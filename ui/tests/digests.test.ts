import { createHash, createHmac } from "node:crypto";
import { describe, expect, it } from "vitest";
import type { DigestAlgorithm, DigestEncoding } from "../src/core/dynamicValueRecord";
import { hashBytes, hmacBytes } from "../src/request/digests";
import { computeDigest } from "../src/request/generators";

const hex = (bytes: Uint8Array) => Buffer.from(bytes).toString("hex");
const utf8 = (text: string) => new TextEncoder().encode(text);
const algorithms: DigestAlgorithm[] = ["md5", "sha1", "sha256", "sha384", "sha512"];
const twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
const twoLongBlocks =
  "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";
const million = "a".repeat(1_000_000);

describe("message digests", () => {
  // FIPS 180-4 examples and the RFC 1321 test suite, with the million "a" long message.
  it.each([
    ["md5", "", "d41d8cd98f00b204e9800998ecf8427e"],
    ["md5", "a", "0cc175b9c0f1b6a831c399e269772661"],
    ["md5", "abc", "900150983cd24fb0d6963f7d28e17f72"],
    ["md5", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"],
    ["md5", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"],
    ["md5", "1234567890".repeat(8), "57edf4a22be3c955ac49da2e2107b67a"],
    ["md5", million, "7707d6ae4e027c70eea2a935c2296f21"],
    ["sha1", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"],
    ["sha1", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"],
    ["sha1", twoBlocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"],
    ["sha1", million, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"],
    ["sha256", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"],
    ["sha256", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"],
    ["sha256", twoBlocks, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"],
    ["sha256", million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"],
    [
      "sha384",
      "",
      "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b",
    ],
    [
      "sha384",
      "abc",
      "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7",
    ],
    [
      "sha384",
      twoLongBlocks,
      "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039",
    ],
    [
      "sha384",
      million,
      "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985",
    ],
    [
      "sha512",
      "",
      "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e",
    ],
    [
      "sha512",
      "abc",
      "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
    ],
    [
      "sha512",
      twoLongBlocks,
      "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909",
    ],
    [
      "sha512",
      million,
      "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b",
    ],
  ] as const)("%s of published message %#", (algorithm, message, expected) => {
    expect(hex(hashBytes(algorithm, utf8(message)))).toBe(expected);
  });

  // Lengths around the padding boundaries of 64- and 128-byte blocks, where the length field
  // spills into an extra block, checked against an independent implementation.
  const lengths = [1, 55, 56, 57, 63, 64, 65, 111, 112, 113, 127, 128, 129, 1000];
  it.each(algorithms)("%s pads every message length correctly", (algorithm) => {
    for (const length of lengths) {
      const message = Uint8Array.from({ length }, (_, i) => (i * 37 + length) & 0xff);
      const expected = createHash(algorithm).update(message).digest("hex");
      expect(hex(hashBytes(algorithm, message)), `${length} bytes`).toBe(expected);
    }
  });

  // RFC 2202 and RFC 4231: keys longer than a block are hashed first.
  it.each([
    ["md5", 80, "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"],
    ["sha1", 80, "aa4ae5e15272d00e95705637ce8a3b55ed402112"],
    ["sha256", 131, "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"],
    [
      "sha512",
      131,
      "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f0aec8b915a985d786598",
    ],
  ] as const)("HMAC-%s with a %i-byte key", (algorithm, keyLength, expected) => {
    const key = new Uint8Array(keyLength).fill(0xaa);
    const message = utf8("Test Using Larger Than Block-Size Key - Hash Key First");
    expect(hex(hmacBytes(algorithm, key, message))).toBe(expected);
  });

  it.each(algorithms)(
    "HMAC-%s matches an independent implementation for any key size",
    (algorithm) => {
      for (const keyLength of [1, 63, 64, 65, 127, 128, 129, 300]) {
        const key = Uint8Array.from({ length: keyLength }, (_, i) => (i * 11) & 0xff);
        const message = utf8(`message ${keyLength}`);
        const expected = createHmac(algorithm, key).update(message).digest("hex");
        expect(hex(hmacBytes(algorithm, key, message)), `${keyLength}-byte key`).toBe(expected);
      }
    },
  );
});

describe("computeDigest", () => {
  const jefe = "what do ya want for nothing?";
  const tenB = "\x0b".repeat(20);

  // RFC 2202 and RFC 4231 test cases 1 and 2, whose keys and messages are texts.
  it.each([
    ["md5", "Jefe", jefe, "750c783e6ab0b503eaa86e310a5db738"],
    ["sha1", "Jefe", jefe, "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"],
    ["sha256", "Jefe", jefe, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"],
    [
      "sha384",
      "Jefe",
      jefe,
      "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649",
    ],
    [
      "sha512",
      "Jefe",
      jefe,
      "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737",
    ],
    [
      "sha256",
      tenB,
      "Hi There",
      "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
    ],
    [
      "sha384",
      tenB,
      "Hi There",
      "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b2fa9cb6",
    ],
    [
      "sha512",
      tenB,
      "Hi There",
      "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f1702e696c203a126854",
    ],
    ["sha256", "key", "", "5d5d139563c95b5967b9bd9a8c9b233a9dedb45072794cd232dc1b74832607d0"],
  ] as const)("HMAC-%s under %j of %j", (algorithm, key, input, expected) => {
    expect(computeDigest("hmac", algorithm, "hex", input, key)).toBe(expected);
  });

  it.each([
    ["hex", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"],
    ["hex-upper", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"],
    ["base64", "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="],
    ["base64url", "ungWv48Bz-pBQUDeXa4iI7ADYaOWF3qctBD_YfIAFa0"],
  ] as const)("writes the SHA-256 of abc in %s", (encoding, expected) => {
    expect(computeDigest("hash", "sha256", encoding, "abc", "")).toBe(expected);
  });

  it("leaves no +, / or = in base64url output, whatever the digest", () => {
    for (let i = 0; i < 200; i++) {
      const base64 = computeDigest("hash", "md5", "base64", `input ${i}`, "");
      const url = computeDigest("hash", "md5", "base64url", `input ${i}`, "");
      expect(url).not.toMatch(/[+/=]/);
      expect(url).toBe(base64.replaceAll("+", "-").replaceAll("/", "_").replace(/=+$/, ""));
    }
  });

  it.each(["hex", "hex-upper", "base64", "base64url"] as const)(
    "hashes multi-byte UTF-8 text as its UTF-8 bytes (%s)",
    (encoding: DigestEncoding) => {
      const text = "Çağrı imzası · ğüşöı — 🙂";
      const nodeEncoding = encoding === "hex-upper" ? "hex" : encoding;
      for (const algorithm of algorithms) {
        let expected = createHmac(algorithm, "anahtar·🔑")
          .update(text, "utf8")
          .digest(nodeEncoding);
        if (encoding === "hex-upper") expected = expected.toUpperCase();
        expect(computeDigest("hmac", algorithm, encoding, text, "anahtar·🔑")).toBe(expected);
      }
    },
  );

  it("ignores the key of a hash", () => {
    const plain = computeDigest("hash", "sha1", "hex", "body", "");
    expect(computeDigest("hash", "sha1", "hex", "body", "secret")).toBe(plain);
    expect(plain).toBe(createHash("sha1").update("body").digest("hex"));
  });

  it("accepts inputs of exactly 1,000,000 characters and bytes", () => {
    expect(computeDigest("hmac", "sha256", "hex", million, million)).toBe(
      createHmac("sha256", million).update(million).digest("hex"),
    );
  });
});
