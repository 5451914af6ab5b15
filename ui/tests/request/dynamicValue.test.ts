import { beforeEach, describe, expect, it } from "vitest";
import type { DynamicValue } from "../../src/core/dynamicValueRecord";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { validateDynamicValue } from "../../src/request/dynamicValue";
import { outcome } from "../outcome";

beforeEach(() => setInterfaceLanguage("tr"));

const base: DynamicValue = {
  id: "1",
  name: "sig",
  enabled: true,
  method: "hash",
  algorithm: "sha256",
  encoding: "hex",
  template: "",
  key: "",
};

const nameRule =
  "Ad bir harf veya _ ile başlamalı; yalnızca harf, rakam, _ ve - içerebilir (en fazla 64 karakter).";
const unsupportedMethod = "Desteklenmeyen dinamik değer yöntemi.";
const affixRule = "Prefix ve suffix en fazla 4096 karakter olabilir.";
const lengthRule = "Rastgele metin uzunluğu 1–4096 arasında olmalı.";
const uuidRule = "Desteklenmeyen UUID sürümü.";
const domainRule = "DCE domain 0, 1 veya 2 olmalı.";
const generatorInput = "Üretici girdisi geçersiz veya 1 MB sınırını aşıyor.";
const formatRule = "Geçersiz tarih/zaman biçimi.";
const inputRule = "Dinamik değer girdisi en fazla 1 MB olabilir.";

const megabyte = "a".repeat(1_000_000);

// Stored values may hold members of any type: the cases give them as plain data.
describe("validateDynamicValue", () => {
  it.each<[string, Record<string, unknown>, string]>([
    ["a hash", {}, "ok"],
    ["an HMAC", { method: "hmac", key: "k" }, "ok"],
    ["random text", { method: "random" }, "ok"],
    ["a UUID", { method: "uuid" }, "ok"],
    ["an integer", { method: "integer" }, "ok"],
    ["a timestamp", { method: "datetime" }, "ok"],
    ["a template", { method: "template" }, "ok"],
    ["a name of 64 characters", { name: "_".repeat(64) }, "ok"],
    ["a name with digits and dashes", { name: "a-1_b" }, "ok"],
    ["an empty name", { name: "" }, nameRule],
    ["a name starting with a digit", { name: "1a" }, nameRule],
    ["a name starting with a dash", { name: "-a" }, nameRule],
    ["a name with a dot", { name: "a.b" }, nameRule],
    ["a name with a letter outside A–Z", { name: "ağ" }, nameRule],
    ["a name of 65 characters", { name: "a".repeat(65) }, nameRule],
    ["a name that is not text", { name: 5 }, nameRule],
    ["a bad name before a bad method", { name: "", method: "shuffle" }, nameRule],
    ["an unknown method", { method: "shuffle" }, unsupportedMethod],
    ["a prefix of 4,096 characters", { prefix: "p".repeat(4096) }, "ok"],
    ["a prefix of 4,097 characters", { prefix: "p".repeat(4097) }, affixRule],
    ["a suffix that is not text", { suffix: 1 }, affixRule],
    ["a null prefix", { prefix: null }, affixRule],
    [
      "a long prefix before a long template",
      { prefix: "p".repeat(4097), template: megabyte + "a" },
      affixRule,
    ],
    ["a random length of 4,096", { method: "random", randomLength: 4096 }, "ok"],
    ["a random length of 1", { method: "random", randomLength: 1 }, "ok"],
    ["a random length of 0", { method: "random", randomLength: 0 }, lengthRule],
    ["a random length of 4,097", { method: "random", randomLength: 4097 }, lengthRule],
    ["a fractional random length", { method: "random", randomLength: 1.5 }, lengthRule],
    ["a random length as text", { method: "random", randomLength: "32" }, lengthRule],
    ["a bad random length on another method", { randomLength: 0 }, "ok"],
    ["the nil UUID", { method: "uuid", uuidVersion: "nil" }, "ok"],
    ["UUID version 8", { method: "uuid", uuidVersion: 8 }, "ok"],
    ["UUID version 0", { method: "uuid", uuidVersion: 0 }, uuidRule],
    ["UUID version 9", { method: "uuid", uuidVersion: 9 }, uuidRule],
    ["a UUID version as text", { method: "uuid", uuidVersion: "4" }, uuidRule],
    ["DCE domain 2", { method: "uuid", uuidVersion: 2, uuidDomain: 2 }, "ok"],
    ["DCE domain 3", { method: "uuid", uuidVersion: 2, uuidDomain: 3 }, domainRule],
    ["a DCE domain as text", { method: "uuid", uuidDomain: "1" }, domainRule],
    ["a bad UUID version on another method", { uuidVersion: 9 }, "ok"],
    ["a name space of 1,000,000 characters", { uuidNamespace: megabyte }, "ok"],
    ["a name space of 1,000,001 characters", { uuidNamespace: megabyte + "a" }, generatorInput],
    ["a local identifier that is not text", { uuidLocalId: 0 }, generatorInput],
    ["a payload of 1,000,001 characters", { uuidPayload: megabyte + "a" }, generatorInput],
    ["a minimum that is a number", { method: "integer", integerMin: 5 }, generatorInput],
    ["a maximum of 1,000,001 characters", { integerMax: megabyte + "1" }, generatorInput],
    ["a date format", { method: "datetime", dateFormat: "unix-ms" }, "ok"],
    ["an unknown date format", { method: "datetime", dateFormat: "week" }, formatRule],
    ["an unknown date format on another method", { dateFormat: "week" }, "ok"],
    ["an unknown algorithm", { algorithm: "sha3" }, unsupportedMethod],
    ["an unknown HMAC encoding", { method: "hmac", encoding: "base32" }, unsupportedMethod],
    ["an unknown algorithm on another method", { method: "random", algorithm: "sha3" }, "ok"],
    ["a template of 1,000,000 characters", { template: megabyte }, "ok"],
    ["a template of 1,000,001 characters", { template: megabyte + "a" }, inputRule],
    ["a key of 1,000,001 characters", { method: "template", key: megabyte + "a" }, inputRule],
    ["a missing template", { template: undefined }, inputRule],
    ["a missing key", { method: "uuid", key: undefined }, inputRule],
  ])("checks %s", (_, changes, expected) => {
    const value = { ...base, ...changes } as DynamicValue;
    expect(outcome(() => validateDynamicValue(value))).toBe(expected);
  });
});
