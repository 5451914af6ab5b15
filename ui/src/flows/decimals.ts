// Exact comparison of JSON numbers as decimal digit strings with an integer exponent, so that
// numbers of any length compare without the rounding of floating point.
import { translate } from "../core/i18n";

// Sign, integer digits, fraction digits, exponent after its letter.
const numberPattern = /^(-?)([0-9]+)(?:\.([0-9]+))?(?:[eE]([+-]?[0-9]+))?$/;
// The exponent after its letter, sign included, in characters.
const maxExponentLength = 12;
const zero = 0x30;

interface Decimal {
  negative: boolean;
  // Without leading or trailing zeros; "0" for zero.
  digits: string;
  exponent: bigint;
}

function tooLong(): never {
  throw new Error(translate("JSON sayısı karşılaştırma sınırını aşıyor."));
}

function decimal(text: string): Decimal {
  const match = numberPattern.exec(text);
  if (match === null) tooLong();
  const [, sign, whole, fraction = "", exponent = "0"] = match;
  if (exponent.length > maxExponentLength) tooLong();
  const all = whole + fraction;
  let first = 0;
  while (all.charCodeAt(first) === zero) first += 1;
  if (first === all.length) return { negative: false, digits: "0", exponent: 0n };
  let end = all.length;
  while (all.charCodeAt(end - 1) === zero) end -= 1;
  const digits = all.slice(first, end);
  const removedZeros = all.length - end;
  return {
    negative: sign === "-",
    digits,
    exponent: BigInt(exponent) - BigInt(fraction.length) + BigInt(removedZeros),
  };
}

const isZero = (value: Decimal) => value.digits === "0";

// The normal form: sign, significant digits, "e", exponent; 1.50 → "15e-1", 100 → "1e2", -0.0 → "0".
export function canonicalDecimal(text: string): string {
  const value = decimal(text);
  if (isZero(value)) return "0";
  return `${value.negative ? "-" : ""}${value.digits}e${value.exponent}`;
}

// Compares magnitudes of two non-zero numbers: first by the place of the leading digit, then digit
// by digit, a missing digit counting as a trailing zero.
function compareMagnitudes(a: Decimal, b: Decimal): number {
  const placeA = BigInt(a.digits.length) + a.exponent;
  const placeB = BigInt(b.digits.length) + b.exponent;
  if (placeA !== placeB) return placeA < placeB ? -1 : 1;
  const length = Math.min(a.digits.length, b.digits.length);
  for (let i = 0; i < length; i += 1) {
    const difference = a.digits.charCodeAt(i) - b.digits.charCodeAt(i);
    if (difference !== 0) return difference < 0 ? -1 : 1;
  }
  // Digit strings end in a non-zero digit, so the longer one is larger.
  return Math.sign(a.digits.length - b.digits.length);
}

// -1, 0 or 1 as `a` is below, equal to or above `b`.
export function compareDecimals(a: string, b: string): number {
  const left = decimal(a);
  const right = decimal(b);
  if (isZero(left) && isZero(right)) return 0;
  if (isZero(left)) return right.negative ? 1 : -1;
  if (isZero(right) || left.negative !== right.negative) return left.negative ? -1 : 1;
  const magnitude = compareMagnitudes(left, right);
  return left.negative ? -magnitude : magnitude;
}
