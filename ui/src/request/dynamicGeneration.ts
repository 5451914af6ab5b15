// One dynamic value produced for a send: its inputs resolved first (through the resolver that
// asks for it), then the generator of its method, with the prefix and suffix around the result.
import type { DynamicValue } from "../core/dynamicValueRecord";
import { translate } from "../core/i18n";
import { defaultRandomLength, defaultUuidVersion, validateDynamicValue } from "./dynamicValue";
import {
  computeDigest,
  formatTimestamp,
  generateInteger,
  generateRandomText,
  randomCharacterList,
  type RandomSource,
} from "./generators";
import { generateUuid } from "./uuids";

export interface GenerationContext {
  // Resolves the references of one input text.
  interpolate(text: string): Promise<string>;
  // Adds a text that must be hidden in the history.
  redact(text: string): void;
  now: number;
  random: RandomSource;
}

const maxGeneratedBytes = 1_000_000;
const defaultIntegerMin = "0";
const defaultIntegerMax = "1000000";

// An absent input stays absent, so the generator applies its own default to it.
const interpolated = (text: string | undefined, context: GenerationContext) =>
  text === undefined ? undefined : context.interpolate(text);

async function digest(value: DynamicValue, context: GenerationContext): Promise<string> {
  const input = await context.interpolate(value.template);
  const key = value.method === "hmac" ? await context.interpolate(value.key) : "";
  if (key !== "") context.redact(key);
  return computeDigest(value.method, value.algorithm, value.encoding, input, key);
}

async function uuid(value: DynamicValue, context: GenerationContext): Promise<string> {
  const version = value.uuidVersion ?? defaultUuidVersion;
  const nameBased = version === 3 || version === 5;
  const name = nameBased ? await context.interpolate(value.template) : undefined;
  const namespace = nameBased ? await interpolated(value.uuidNamespace, context) : undefined;
  const localId = version === 2 ? await interpolated(value.uuidLocalId, context) : undefined;
  const payload = version === 8 ? await interpolated(value.uuidPayload, context) : undefined;
  const { now, random } = context;
  return generateUuid({
    version,
    name,
    namespace,
    localId,
    domain: value.uuidDomain,
    payload,
    now,
    random,
  });
}

async function generatedPart(value: DynamicValue, context: GenerationContext): Promise<string> {
  switch (value.method) {
    case "hash":
    case "hmac":
      return digest(value, context);
    case "random": {
      const characters = randomCharacterList(value.randomCharset, value.customAlphabet);
      const length = value.randomLength ?? defaultRandomLength;
      return generateRandomText(length, characters, context.random);
    }
    case "integer": {
      const min = await context.interpolate(value.integerMin ?? defaultIntegerMin);
      const max = await context.interpolate(value.integerMax ?? defaultIntegerMax);
      return generateInteger(min, max, context.random);
    }
    case "datetime":
      return formatTimestamp(value.dateFormat, context.now);
    case "template":
      return context.interpolate(value.template);
    case "uuid":
      return uuid(value, context);
  }
}

// UTF-8 takes at least one byte per UTF-16 unit, so only a text short enough in units is encoded.
function exceedsGeneratedLimit(text: string): boolean {
  if (text.length > maxGeneratedBytes) return true;
  return new TextEncoder().encode(text).length > maxGeneratedBytes;
}

// The value's text for this send: checked, its prefix and suffix resolved before the generated
// part, and refused beyond 1 MB of UTF-8.
export async function produceDynamicValue(
  value: DynamicValue,
  context: GenerationContext,
): Promise<string> {
  validateDynamicValue(value);
  const prefix = await context.interpolate(value.prefix ?? "");
  const suffix = await context.interpolate(value.suffix ?? "");
  const text = prefix + (await generatedPart(value, context)) + suffix;
  if (exceedsGeneratedLimit(text))
    throw new Error(translate("Üretilen değer 1 MB sınırını aşıyor."));
  return text;
}
