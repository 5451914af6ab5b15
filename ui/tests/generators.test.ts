import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setInterfaceLanguage } from "../src/core/i18n";
import {
  computeDigest,
  formatTimestamp,
  generateInteger,
  generateRandomText,
  randomBytes,
  randomCharacterList,
  randomCharsets,
  type RandomSource,
} from "../src/request/generators";
import { generateUuid } from "../src/request/uuids";
import { outcome } from "./outcome";

// A random source that hands out the given bytes in turn, starting over at the end, and keeps
// the size of every request.
function scripted(bytes: readonly number[]): RandomSource & { requests: number[] } {
  let next = 0;
  const requests: number[] = [];
  const source = (count: number) => {
    requests.push(count);
    return Uint8Array.from({ length: count }, () => bytes[next++ % bytes.length]);
  };
  return Object.assign(source, { requests });
}

// Messages are checked in Turkish, the language their keys are written in.
beforeEach(() => setInterfaceLanguage("tr"));

const never: RandomSource = () => {
  throw new Error("no random bytes expected");
};

describe("randomBytes", () => {
  afterEach(() => vi.restoreAllMocks());

  it("asks the platform generator for at most 65,536 bytes at a time", () => {
    const spy = vi.spyOn(crypto, "getRandomValues");
    const bytes = randomBytes(150_000);
    expect(bytes.length).toBe(150_000);
    expect(spy.mock.calls.map(([chunk]) => (chunk as Uint8Array).length)).toEqual([
      65_536, 65_536, 18_928,
    ]);
    expect(bytes.subarray(140_000).some((byte) => byte !== 0)).toBe(true);
  });
});

describe("randomCharacterList", () => {
  it.each([
    [undefined, undefined, randomCharsets.alphanumeric],
    ["alphanumeric", "ignored", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"],
    ["letters", undefined, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"],
    ["lowercase", undefined, "abcdefghijklmnopqrstuvwxyz"],
    ["uppercase", undefined, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"],
    ["digits", undefined, "0123456789"],
    ["hex", undefined, "0123456789abcdef"],
    ["custom", "aab", "ab"],
    ["custom", "bababc", "bac"],
    ["custom", "🙂😀🙂", "🙂😀"],
  ])("%s with custom %j gives %j", (charset, custom, expected) => {
    expect(randomCharacterList(charset, custom)).toEqual([...expected]);
  });

  const distinct = (count: number) =>
    Array.from({ length: count }, (_, i) => String.fromCodePoint(0x100 + i)).join("");

  it.each([
    ["custom", "aaa", "Karakter kümesi 2–256 farklı karakter içermeli."],
    ["custom", "", "Karakter kümesi 2–256 farklı karakter içermeli."],
    ["custom", undefined, "Karakter kümesi 2–256 farklı karakter içermeli."],
    // Stored by hand as something other than text.
    ["custom", 12345 as unknown as string, "Karakter kümesi 2–256 farklı karakter içermeli."],
    ["custom", ["a", "b"] as unknown as string, "Karakter kümesi 2–256 farklı karakter içermeli."],
    ["custom", distinct(257), "Karakter kümesi 2–256 farklı karakter içermeli."],
    ["custom", distinct(256), "ok"],
    ["symbols", "ab", "Geçerli bir karakter kümesi seçin."],
    ["toString", "ab", "Geçerli bir karakter kümesi seçin."],
  ])("%s with a custom set %# is checked", (charset, custom, expected) => {
    expect(outcome(() => randomCharacterList(charset, custom))).toBe(expected);
  });
});

describe("generateRandomText", () => {
  const alphanumeric = [...randomCharsets.alphanumeric];

  it("maps accepted bytes to characters by remainder and discards bytes from 248 up", () => {
    const source = scripted([0, 61, 62, 247, 248, 255, 1]);
    expect(generateRandomText(5, alphanumeric, source)).toBe("A9A9B");
  });

  it("uses every character equally often when every byte value comes once", () => {
    const source = scripted(Array.from({ length: 256 }, (_, byte) => byte));
    const text = generateRandomText(248, alphanumeric, source);
    const counts = new Map<string, number>();
    for (const character of text) counts.set(character, (counts.get(character) ?? 0) + 1);
    expect([...counts.keys()].sort()).toEqual([...alphanumeric].sort());
    expect(new Set(counts.values())).toEqual(new Set([4]));
  });

  it("asks for twice the missing characters, at most 4,096 bytes", () => {
    const small = scripted([255, 255, 255, 0, 0, 0, 0, 0]);
    generateRandomText(3, ["a", "b", "c"], small);
    // 255 is discarded for three characters (A = 255): the first draw of 6 bytes gives three.
    expect(small.requests).toEqual([6]);
    const large = scripted([0]);
    expect(generateRandomText(4096, ["x", "y"], large)).toBe("x".repeat(4096));
    expect(large.requests).toEqual([4096]);
  });

  it("draws whole code points from the set, in the requested length", () => {
    const characters = randomCharacterList("custom", "🙂é-");
    const text = generateRandomText(500, characters, randomBytes);
    expect([...text]).toHaveLength(500);
    expect([...text].every((character) => characters.includes(character))).toBe(true);
  });

  it("gives up after L × 20 + 100 draws that bring nothing", () => {
    const source = scripted([255]);
    expect(outcome(() => generateRandomText(10, alphanumeric, source))).toBe(
      "Rastgele değer üretilemedi.",
    );
    expect(source.requests).toHaveLength(300);
  });
});

describe("generateInteger", () => {
  it.each([
    ["0", "1", [0x00, 0xfe, 0x01, 0xff], ["0", "0", "1", "1"]],
    ["1", "2", [0xff, 0x00], ["2", "1"]],
    ["0", "255", [0xff, 0x00], ["255", "0"]],
    ["-3", "3", [0x07, 0x06, 0x00], ["3", "-3"]],
    ["10", "12", [0x03, 0x02, 0x00], ["12", "10"]],
  ])("between %s and %s reaches both ends", (minimum, maximum, bytes, expected) => {
    const source = scripted(bytes);
    const drawn = expected.map(() => generateInteger(minimum, maximum, source));
    expect(drawn).toEqual(expected);
  });

  // The bits drawn are those of the largest offset, range − 1, so a range of 256 reads one byte
  // and 257 two bytes under a 9-bit mask.
  it.each([
    ["0", "255", 1],
    ["0", "256", 2],
    ["-9007199254740991", "9007199254740991", 7],
  ])("between %s and %s reads %i bytes per attempt", (minimum, maximum, bytes) => {
    const source = scripted([0]);
    generateInteger(minimum, maximum, source);
    expect(source.requests).toEqual([bytes]);
  });

  it("spans the whole safe range: all ones is out of range and retried, one less is the maximum", () => {
    const allOnes = [0x3f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff];
    const rangeMinusOne = [0x3f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfe];
    const source = scripted([...allOnes, ...rangeMinusOne, 0, 0, 0, 0, 0, 0, 0]);
    const [low, high] = ["-9007199254740991", "9007199254740991"];
    expect(generateInteger(low, high, source)).toBe(high);
    expect(generateInteger(low, high, source)).toBe(low);
  });

  it("returns equal bounds without reading random bytes", () => {
    expect(generateInteger("5", "5", never)).toBe("5");
    expect(generateInteger("-0", "0", never)).toBe("0");
  });

  it("gives up after 1,024 attempts out of range", () => {
    const source = scripted([0xff]);
    expect(outcome(() => generateInteger("0", "4", source))).toBe("Rastgele sayı üretilemedi.");
    expect(source.requests).toHaveLength(1024);
  });

  it.each([
    ["-0", "3", "ok"],
    ["0", "9007199254740991", "ok"],
    ["-9007199254740991", "0", "ok"],
    ["0", "9007199254740992", "Sınırlar güvenli tam sayı aralığında olmalı."],
    ["-9007199254740992", "0", "Sınırlar güvenli tam sayı aralığında olmalı."],
    ["0", "99999999999999999999", "Sınırlar güvenli tam sayı aralığında olmalı."],
    ["007", "9", "Sınırlar güvenli tam sayı aralığında olmalı."],
    ["1.5", "9", "Sınırlar güvenli tam sayı aralığında olmalı."],
    ["", "9", "Sınırlar güvenli tam sayı aralığında olmalı."],
    ["+1", "9", "Sınırlar güvenli tam sayı aralığında olmalı."],
    [" 1", "9", "Sınırlar güvenli tam sayı aralığında olmalı."],
    ["1e3", "9999", "Sınırlar güvenli tam sayı aralığında olmalı."],
    ["--1", "9", "Sınırlar güvenli tam sayı aralığında olmalı."],
    ["0x10", "99", "Sınırlar güvenli tam sayı aralığında olmalı."],
    ["10", "9", "En küçük değer en büyük değerden büyük olamaz."],
    ["-1", "-2", "En küçük değer en büyük değerden büyük olamaz."],
  ])("bounds %j and %j: %s", (minimum, maximum, expected) => {
    expect(outcome(() => generateInteger(minimum, maximum, scripted([0])))).toBe(expected);
  });
});

describe("formatTimestamp", () => {
  const now = Date.UTC(2024, 4, 1, 12, 34, 56, 789);

  it.each([
    ["iso", "2024-05-01T12:34:56.789Z"],
    [undefined, "2024-05-01T12:34:56.789Z"],
    ["unix", "1714566896"],
    ["unix-ms", "1714566896789"],
    ["date", "2024-05-01"],
    ["time", "12:34:56"],
  ] as const)("%s", (format, expected) => {
    expect(formatTimestamp(format, now)).toBe(expected);
  });

  it("counts whole seconds down, also before 1970", () => {
    expect(formatTimestamp("unix", 1999)).toBe("1");
    expect(formatTimestamp("unix", -1)).toBe("-1");
  });

  it("gives the UTC date and time wherever the machine is", () => {
    const zone = process.env.TZ;
    process.env.TZ = "Asia/Tokyo";
    try {
      // 00:30 on 2 May in Tokyo is still 1 May in UTC.
      const lateEvening = Date.UTC(2024, 4, 1, 15, 30);
      expect(new Date(lateEvening).getDate()).toBe(2);
      expect(formatTimestamp("date", lateEvening)).toBe("2024-05-01");
      expect(formatTimestamp("time", lateEvening)).toBe("15:30:00");
    } finally {
      if (zone === undefined) delete process.env.TZ;
      else process.env.TZ = zone;
    }
  });
});

describe("generator failures", () => {
  const uuid = { now: 0, random: scripted([0]) };
  const failures: [string, () => unknown, string, string][] = [
    [
      "an unknown set",
      () => randomCharacterList("emoji", undefined),
      "Geçerli bir karakter kümesi seçin.",
      "Choose a valid character set.",
    ],
    [
      "a set of one character",
      () => randomCharacterList("custom", "a"),
      "Karakter kümesi 2–256 farklı karakter içermeli.",
      "Character set must contain 2–256 unique characters.",
    ],
    [
      "random text that never comes",
      () => generateRandomText(1, ["a", "b", "c"], scripted([255])),
      "Rastgele değer üretilemedi.",
      "Could not generate a random value.",
    ],
    [
      "an unsafe bound",
      () => generateInteger("0", "1e3", never),
      "Sınırlar güvenli tam sayı aralığında olmalı.",
      "Bounds must be within the safe integer range.",
    ],
    [
      "crossed bounds",
      () => generateInteger("2", "1", never),
      "En küçük değer en büyük değerden büyük olamaz.",
      "Minimum cannot be greater than maximum.",
    ],
    [
      "a number that never comes",
      () => generateInteger("0", "2", scripted([3])),
      "Rastgele sayı üretilemedi.",
      "Could not generate a random number.",
    ],
    [
      "a bad name space",
      () => generateUuid({ ...uuid, version: 5, namespace: "dns" }),
      "Geçerli bir UUID namespace girin.",
      "Enter a valid UUID namespace.",
    ],
    [
      "a short payload",
      () => generateUuid({ ...uuid, version: 8, payload: "00" }),
      "UUID v8 özel verisi 32 hex karakter olmalı; rastgele veri için boş bırakın.",
      "UUID v8 custom data must contain 32 hex characters; leave empty for random data.",
    ],
    [
      "a bad DCE identifier",
      () => generateUuid({ ...uuid, version: 2, localId: "4294967296" }),
      "DCE kimliği 0–4294967295, domain ise 0/1/2 olmalı.",
      "DCE identifier must be 0–4294967295 and domain must be 0/1/2.",
    ],
    [
      "an unknown UUID version",
      () => generateUuid({ ...uuid, version: 9 }),
      "Desteklenmeyen UUID sürümü.",
      "Unsupported UUID version.",
    ],
    [
      "an unknown digest method",
      () => computeDigest("sign", "sha256", "hex", "a", "k"),
      "Hash veya HMAC yöntemi seçin.",
      "Choose hash or HMAC.",
    ],
    [
      "an HMAC without a key",
      () => computeDigest("hmac", "sha256", "hex", "a", ""),
      "HMAC anahtarı gerekli.",
      "HMAC key is required.",
    ],
    [
      "too long an input",
      () => computeDigest("hash", "sha256", "hex", "a".repeat(1_000_001), ""),
      "Hesaplanacak girdi en fazla 1 MB olabilir.",
      "The input to compute can be at most 1 MB.",
    ],
    [
      "too long a key, even for a hash",
      () => computeDigest("hash", "sha256", "hex", "a", "k".repeat(1_000_001)),
      "Hesaplanacak girdi en fazla 1 MB olabilir.",
      "The input to compute can be at most 1 MB.",
    ],
    [
      "too many UTF-8 bytes in the input",
      () => computeDigest("hash", "sha256", "hex", "ç".repeat(500_001), ""),
      "Hesaplanacak girdi en fazla 1 MB UTF-8 olabilir.",
      "The input to compute can be at most 1 MB of UTF-8.",
    ],
    [
      "too many UTF-8 bytes in the key",
      () => computeDigest("hmac", "md5", "hex", "a", "🙂".repeat(250_001)),
      "Hesaplanacak girdi en fazla 1 MB UTF-8 olabilir.",
      "The input to compute can be at most 1 MB of UTF-8.",
    ],
    [
      "an unknown algorithm",
      () => computeDigest("hash", "sha3" as "sha1", "hex", "a", ""),
      "Desteklenmeyen dinamik değer yöntemi.",
      "Unsupported dynamic value method.",
    ],
    [
      "an unknown encoding",
      () => computeDigest("hash", "sha1", "base32" as "hex", "a", ""),
      "Desteklenmeyen dinamik değer yöntemi.",
      "Unsupported dynamic value method.",
    ],
  ];

  it.each(failures)("%s is shown in the interface language", (_, action, turkish, english) => {
    expect(outcome(action)).toBe(turkish);
    setInterfaceLanguage("en");
    expect(outcome(action)).toBe(english);
  });
});
