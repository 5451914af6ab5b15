// The check every stored or edited dynamic value passes before it is used: a value read from a
// file may hold anything, so each member is checked at run time.
import {
  dateFormats,
  digestEncodings,
  dynamicMethods,
  uuidVersions,
  type DynamicValue,
  type UuidVersion,
} from "../core/dynamicValueRecord";
import { translate } from "../core/i18n";
import { digestAlgorithmLabels, randomCharacterList } from "./generators";

export const maxDynamicValues = 50;
export const defaultRandomLength = 32;
export const defaultUuidVersion: UuidVersion = 4;
const maxAffix = 4096;
const maxRandomLength = 4096;
const maxInput = 1_000_000;

const namePattern = /^[A-Za-z_][A-Za-z0-9_-]{0,63}$/;
// Membership in a fixed list of texts or numbers, for members whose stored type is unknown.
const oneOf = (list: readonly unknown[], member: unknown) => list.includes(member);
const unsupportedMethod = "Desteklenmeyen dinamik değer yöntemi.";

function fail(message: string): never {
  throw new Error(translate(message));
}

const textWithin = (text: unknown, max: number) => typeof text === "string" && text.length <= max;
const absentOrTextWithin = (text: unknown, max: number) =>
  text === undefined || textWithin(text, max);

const wholeBetween = (count: unknown, low: number, high: number) =>
  typeof count === "number" && Number.isInteger(count) && count >= low && count <= high;

function checkRandom(value: DynamicValue): void {
  if (!wholeBetween(value.randomLength ?? defaultRandomLength, 1, maxRandomLength)) {
    fail("Rastgele metin uzunluğu 1–4096 arasında olmalı.");
  }
  randomCharacterList(value.randomCharset, value.customAlphabet);
}

function checkUuid(value: DynamicValue): void {
  if (!oneOf(uuidVersions, value.uuidVersion ?? defaultUuidVersion))
    fail("Desteklenmeyen UUID sürümü.");
  const domain = value.uuidDomain;
  if (domain !== undefined && domain !== 0 && domain !== 1 && domain !== 2) {
    fail("DCE domain 0, 1 veya 2 olmalı.");
  }
}

// Raises the first rule the value breaks, in a fixed order, so that the same value always gives
// the same message.
export function validateDynamicValue(value: DynamicValue): void {
  if (typeof value.name !== "string" || !namePattern.test(value.name)) {
    fail(
      "Ad bir harf veya _ ile başlamalı; yalnızca harf, rakam, _ ve - içerebilir (en fazla 64 karakter).",
    );
  }
  if (!oneOf(dynamicMethods, value.method)) fail(unsupportedMethod);
  if (!absentOrTextWithin(value.prefix, maxAffix) || !absentOrTextWithin(value.suffix, maxAffix)) {
    fail("Prefix ve suffix en fazla 4096 karakter olabilir.");
  }
  if (value.method === "random") checkRandom(value);
  if (value.method === "uuid") checkUuid(value);
  const inputs = [
    value.uuidNamespace,
    value.uuidLocalId,
    value.uuidPayload,
    value.integerMin,
    value.integerMax,
  ];
  if (!inputs.every((input) => absentOrTextWithin(input, maxInput))) {
    fail("Üretici girdisi geçersiz veya 1 MB sınırını aşıyor.");
  }
  if (value.method === "datetime" && value.dateFormat !== undefined) {
    if (!oneOf(dateFormats, value.dateFormat)) fail("Geçersiz tarih/zaman biçimi.");
  }
  if (value.method === "hash" || value.method === "hmac") {
    const algorithms = Object.keys(digestAlgorithmLabels);
    if (!oneOf(algorithms, value.algorithm) || !oneOf(digestEncodings, value.encoding)) {
      fail(unsupportedMethod);
    }
  }
  if (!textWithin(value.template, maxInput) || !textWithin(value.key, maxInput)) {
    fail("Dinamik değer girdisi en fazla 1 MB olabilir.");
  }
}
