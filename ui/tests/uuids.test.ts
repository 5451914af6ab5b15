import { beforeEach, describe, expect, it } from "vitest";
import { uuidVersions } from "../src/core/dynamicValueRecord";
import { setInterfaceLanguage } from "../src/core/i18n";
import { randomBytes, type RandomSource } from "../src/request/generators";
import { generateUuid, uuidNamespaces } from "../src/request/uuids";
import { outcome } from "./outcome";

beforeEach(() => setInterfaceLanguage("tr"));

const fromHex = (hex: string): RandomSource => {
  const bytes = Uint8Array.from(hex.match(/../g)!, (pair) => parseInt(pair, 16));
  return (count) => bytes.slice(0, count);
};
const zeros: RandomSource = (count) => new Uint8Array(count);
const ones: RandomSource = (count) => new Uint8Array(count).fill(0xff);

// The instant of the RFC 9562 examples: 2022-02-22 14:22:22 at UTC−5.
const rfcInstant = Date.UTC(2022, 1, 22, 19, 22, 22);
// Bytes 8 to 15 of the RFC 9562 version 1 and 6 examples (clock sequence and node), and bytes
// 6 to 15 of its version 7 example, where the random source puts them.
const rfcClockAndNode = fromHex("0000000000000000b3c89f6bdeced846");
const rfcVersion7Random = fromHex("0000000000000cc398c4dc0c0c07398f");

describe("generateUuid", () => {
  it.each([
    [1, rfcClockAndNode, "c232ab00-9414-11ec-b3c8-9f6bdeced846"],
    [6, rfcClockAndNode, "1ec9414c-232a-6b00-b3c8-9f6bdeced846"],
    [7, rfcVersion7Random, "017f22e2-79b0-7cc3-98c4-dc0c0c07398f"],
  ] as const)(
    "version %s writes the instant as the published example",
    (version, random, expected) => {
      expect(generateUuid({ version, now: rfcInstant, random })).toBe(expected);
    },
  );

  it("sets the multicast bit of a random node", () => {
    for (const version of [1, 6] as const) {
      const uuid = generateUuid({ version, now: rfcInstant, random: zeros });
      expect(uuid.slice(19)).toBe("8000-010000000000");
    }
  });

  it.each([
    [{}, "00000000-9414-21ec-b300-9f6bdeced846"],
    [{ localId: "1000", domain: 1 }, "000003e8-9414-21ec-b301-9f6bdeced846"],
    [{ localId: "4294967295", domain: 2 }, "ffffffff-9414-21ec-b302-9f6bdeced846"],
  ])("version 2 puts the local identifier and domain over version 1 (%j)", (fields, expected) => {
    const uuid = generateUuid({ version: 2, now: rfcInstant, random: rfcClockAndNode, ...fields });
    expect(uuid).toBe(expected);
  });

  // RFC 9562 appendix examples and the long-known "python.org" pair, all in the DNS name space.
  it.each([
    [3, "www.example.com", "5df41881-3aed-3515-88a7-2f4a814cf09e"],
    [5, "www.example.com", "2ed6657d-e927-568b-95e1-2665a8aea6a2"],
    [3, "python.org", "6fa459ea-ee8a-3ca4-894e-db77e160355e"],
    [5, "python.org", "886313e1-3b8a-5372-9b90-0c9aee199e5d"],
  ] as const)("version %s of %s in the DNS name space", (version, name, expected) => {
    const request = { version, name, now: 0, random: zeros };
    expect(generateUuid(request)).toBe(expected);
    expect(generateUuid({ ...request, namespace: uuidNamespaces.DNS })).toBe(expected);
    expect(generateUuid({ ...request, namespace: uuidNamespaces.DNS.toUpperCase() })).toBe(
      expected,
    );
  });

  it("names in other name spaces give other UUIDs, and no name counts as the empty name", () => {
    const names = new Set(
      Object.values(uuidNamespaces).map((namespace) =>
        generateUuid({ version: 5, name: "a", namespace, now: 0, random: zeros }),
      ),
    );
    expect(names.size).toBe(4);
    const absent = generateUuid({ version: 3, now: 0, random: zeros });
    expect(generateUuid({ version: 3, name: "", now: 0, random: zeros })).toBe(absent);
  });

  it("hashes the name as UTF-8", () => {
    const uuid = generateUuid({ version: 5, name: "çağrı 🙂", now: 0, random: zeros });
    expect(uuid).toBe(generateUuid({ version: 5, name: "çağrı 🙂", now: 1, random: ones }));
    expect(uuid).not.toBe(generateUuid({ version: 5, name: "cagri", now: 0, random: zeros }));
  });

  it.each([
    [8, "", zeros, "00000000-0000-8000-8000-000000000000"],
    [8, "00000000000000000000000000000000", ones, "00000000-0000-8000-8000-000000000000"],
    [8, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", zeros, "ffffffff-ffff-8fff-bfff-ffffffffffff"],
    [8, undefined, ones, "ffffffff-ffff-8fff-bfff-ffffffffffff"],
    [4, undefined, zeros, "00000000-0000-4000-8000-000000000000"],
    [4, undefined, ones, "ffffffff-ffff-4fff-bfff-ffffffffffff"],
    ["nil", undefined, ones, "00000000-0000-0000-0000-000000000000"],
    ["max", undefined, zeros, "ffffffff-ffff-ffff-ffff-ffffffffffff"],
  ] as const)("version %s with payload %j", (version, payload, random, expected) => {
    expect(generateUuid({ version, payload, now: 0, random })).toBe(expected);
  });

  it.each(uuidVersions.filter((version) => typeof version === "number"))(
    "version %s carries its version digit and the RFC variant",
    (version) => {
      for (let i = 0; i < 50; i++) {
        const uuid = generateUuid({ version, name: `n${i}`, now: Date.now(), random: randomBytes });
        expect(uuid).toMatch(
          /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/,
        );
        expect(uuid[14]).toBe(String(version));
      }
    },
  );

  it("puts one instant and one random source into one UUID", () => {
    const request = { now: rfcInstant, random: rfcClockAndNode };
    for (const version of [1, 2, 6, 7] as const) {
      expect(generateUuid({ ...request, version })).toBe(generateUuid({ ...request, version }));
    }
    const later = generateUuid({ ...request, version: 7, now: rfcInstant + 1 });
    expect(later.slice(0, 13)).toBe("017f22e2-79b1");
  });

  const dns = uuidNamespaces.DNS;
  it.each([
    [{ version: 5, namespace: "" }, "Geçerli bir UUID namespace girin."],
    [{ version: 3, namespace: "not-a-uuid" }, "Geçerli bir UUID namespace girin."],
    [
      { version: 5, namespace: dns.replace("-11d1-", "-01d1-") },
      "Geçerli bir UUID namespace girin.",
    ],
    [
      { version: 5, namespace: dns.replace("-11d1-", "-91d1-") },
      "Geçerli bir UUID namespace girin.",
    ],
    [
      { version: 5, namespace: dns.replace("-80b4-", "-c0b4-") },
      "Geçerli bir UUID namespace girin.",
    ],
    [{ version: 5, namespace: `${dns} ` }, "Geçerli bir UUID namespace girin."],
    [{ version: 5, namespace: dns.replaceAll("-", "") }, "Geçerli bir UUID namespace girin."],
    [{ version: 5, namespace: "00000000-0000-0000-0000-000000000000" }, "ok"],
    [{ version: 3, namespace: "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF" }, "ok"],
    [{ version: 3, namespace: "01234567-89ab-8def-b123-456789abcdef" }, "ok"],
    [
      { version: 8, payload: "0".repeat(31) },
      "UUID v8 özel verisi 32 hex karakter olmalı; rastgele veri için boş bırakın.",
    ],
    [
      { version: 8, payload: "0".repeat(33) },
      "UUID v8 özel verisi 32 hex karakter olmalı; rastgele veri için boş bırakın.",
    ],
    [
      { version: 8, payload: `${"0".repeat(31)}g` },
      "UUID v8 özel verisi 32 hex karakter olmalı; rastgele veri için boş bırakın.",
    ],
    [
      { version: 8, payload: "00000000-0000-0000-0000-00000000" },
      "UUID v8 özel verisi 32 hex karakter olmalı; rastgele veri için boş bırakın.",
    ],
    [{ version: 2, localId: "0" }, "ok"],
    [{ version: 2, localId: "4294967295", domain: 2 }, "ok"],
    [{ version: 2, localId: "4294967296" }, "DCE kimliği 0–4294967295, domain ise 0/1/2 olmalı."],
    [{ version: 2, localId: "01" }, "DCE kimliği 0–4294967295, domain ise 0/1/2 olmalı."],
    [{ version: 2, localId: "-1" }, "DCE kimliği 0–4294967295, domain ise 0/1/2 olmalı."],
    [{ version: 2, localId: "" }, "DCE kimliği 0–4294967295, domain ise 0/1/2 olmalı."],
    [{ version: 2, localId: "99999999999" }, "DCE kimliği 0–4294967295, domain ise 0/1/2 olmalı."],
    [{ version: 2, domain: 3 }, "DCE kimliği 0–4294967295, domain ise 0/1/2 olmalı."],
    [{ version: 2, domain: "1" }, "DCE kimliği 0–4294967295, domain ise 0/1/2 olmalı."],
    [{ version: 0 }, "Desteklenmeyen UUID sürümü."],
    [{ version: 9 }, "Desteklenmeyen UUID sürümü."],
    [{ version: "4" }, "Desteklenmeyen UUID sürümü."],
    [{ version: "NIL" }, "Desteklenmeyen UUID sürümü."],
    [{ version: undefined }, "Desteklenmeyen UUID sürümü."],
  ])("checks %j", (fields, expected) => {
    expect(outcome(() => generateUuid({ now: 0, random: zeros, ...fields }))).toBe(expected);
  });
});
