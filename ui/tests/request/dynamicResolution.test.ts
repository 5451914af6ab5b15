import { beforeEach, describe, expect, it } from "vitest";
import type { DynamicValue } from "../../src/core/dynamicValueRecord";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { RandomSource } from "../../src/request/generators";
import { createResolver, preResolveRequest, type VariableRow } from "../../src/request/resolution";
import { dynamic, requestWith, row, secretStore, variable } from "./resolutionFixtures";

beforeEach(() => setInterfaceLanguage("tr"));

// 2024-05-01T12:34:56.789Z
const now = 1714566896789;

// Bytes 0, 1, 2, … across calls, with a log of how many each call asked for.
function countingSource() {
  let next = 0;
  const requests: number[] = [];
  const random: RandomSource = (count) => {
    requests.push(count);
    return Uint8Array.from({ length: count }, () => next++ % 256);
  };
  return { random, requests };
}

const variables: VariableRow[] = [
  variable("msg", "abc"),
  variable("k", "key"),
  variable("fox", "The quick brown fox jumps over the lazy dog"),
  variable("host", "www.example.com"),
  variable("urlSpace", "6ba7b811-9dad-11d1-80b4-00c04fd430c8"),
  variable("zeros", "0".repeat(32)),
  variable("five", "5"),
  variable("id", "258"),
];

async function generate(value: Partial<DynamicValue>) {
  const { random, requests } = countingSource();
  const request = requestWith({ dynamicValues: [dynamic("d", value)] });
  const resolver = createResolver(request, variables, secretStore().read, { now, random });
  try {
    const text = await resolver.interpolate("{{dynamic.d}}");
    return { text, resolver, requests };
  } catch (error) {
    return { text: (error as Error).message, resolver, requests };
  }
}

describe("dynamic values", () => {
  it.each<[string, Partial<DynamicValue>, string]>([
    [
      "a digest of a resolved input",
      { method: "hash", template: "{{msg}}" },
      "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
    ],
    [
      "an HMAC under a resolved key",
      { method: "hmac", template: "{{fox}}", key: "{{k}}" },
      "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8",
    ],
    ["an HMAC with an empty key", { method: "hmac", template: "x" }, "HMAC anahtarı gerekli."],
    [
      "a digest with its prefix and suffix",
      { method: "hash", template: "abc", encoding: "base64url", prefix: "sha=", suffix: "." },
      "sha=ungWv48Bz-pBQUDeXa4iI7ADYaOWF3qctBD_YfIAFa0.",
    ],
    ["random text", { method: "random", randomLength: 8, randomCharset: "hex" }, "01234567"],
    [
      "random text from a custom set",
      { method: "random", randomLength: 4, randomCharset: "custom", customAlphabet: "aab" },
      "abab",
    ],
    [
      "random text from a set of one character",
      { method: "random", randomCharset: "custom", customAlphabet: "aaa" },
      "Karakter kümesi 2–256 farklı karakter içermeli.",
    ],
    [
      "an integer between resolved bounds",
      { method: "integer", integerMin: "{{five}}", integerMax: "{{ five }}" },
      "5",
    ],
    [
      "an integer with crossed bounds",
      { method: "integer", integerMin: "10", integerMax: "{{five}}" },
      "En küçük değer en büyük değerden büyük olamaz.",
    ],
    ["an ISO timestamp by default", { method: "datetime" }, "2024-05-01T12:34:56.789Z"],
    ["a Unix timestamp", { method: "datetime", dateFormat: "unix" }, "1714566896"],
    ["a template", { method: "template", template: "{{host}}:{{five}}" }, "www.example.com:5"],
    [
      "a version 5 UUID in the DNS name space",
      { method: "uuid", uuidVersion: 5, template: "{{host}}" },
      "2ed6657d-e927-568b-95e1-2665a8aea6a2",
    ],
    [
      "a version 3 UUID in a resolved name space",
      {
        method: "uuid",
        uuidVersion: 3,
        template: "https://example.com/",
        uuidNamespace: "{{urlSpace}}",
      },
      "b9dcdff8-af4a-365d-8043-0f8361942709",
    ],
    [
      "a version 8 UUID of a resolved payload",
      { method: "uuid", uuidVersion: 8, uuidPayload: "{{zeros}}" },
      "00000000-0000-8000-8000-000000000000",
    ],
    [
      "a bad name space",
      { method: "uuid", uuidVersion: 5, uuidNamespace: "{{five}}" },
      "Geçerli bir UUID namespace girin.",
    ],
  ])("generates %s", async (_, value, expected) => {
    expect((await generate(value)).text).toBe(expected);
  });

  it("draws no random bytes for equal integer bounds", async () => {
    const { text, requests } = await generate({
      method: "integer",
      integerMin: "5",
      integerMax: "5",
    });
    expect([text, requests]).toEqual(["5", []]);
  });

  it.each<[string, Partial<DynamicValue>, string]>([
    ["version 7", { method: "uuid", uuidVersion: 7 }, "018f3426-9c95-7"],
    [
      "version 2",
      { method: "uuid", uuidVersion: 2, uuidLocalId: "{{id}}", uuidDomain: 1 },
      "00000102-",
    ],
  ])("builds a UUID of %s from the send's instant and resolved inputs", async (_, value, start) => {
    expect((await generate(value)).text.startsWith(start)).toBe(true);
  });

  it.each<[string, Partial<DynamicValue>, string[]]>([
    [
      "prefix, suffix, then the template",
      { prefix: "{{a}}", suffix: "{{b}}", template: "{{c}}" },
      ["a", "b", "c", "dynamic.d"],
    ],
    [
      "an HMAC's input before its key",
      { method: "hmac", template: "{{c}}", key: "{{a}}" },
      ["c", "a", "dynamic.d"],
    ],
    [
      "a UUID's name before its name space",
      { method: "uuid", uuidVersion: 3, template: "{{b}}", uuidNamespace: "{{ns}}" },
      ["b", "ns", "dynamic.d"],
    ],
    [
      "the inputs of its own UUID version only",
      {
        method: "uuid",
        uuidVersion: 4,
        template: "{{a}}",
        uuidNamespace: "{{b}}",
        uuidPayload: "{{c}}",
      },
      ["dynamic.d"],
    ],
    [
      "an integer's minimum before its maximum",
      { method: "integer", integerMin: "{{b}}", integerMax: "{{a}}" },
      ["b", "a", "dynamic.d"],
    ],
  ])("resolves %s", async (_, value, order) => {
    const rows = [
      variable("a", "1"),
      variable("b", "1"),
      variable("c", "1"),
      variable("ns", "6ba7b811-9dad-11d1-80b4-00c04fd430c8"),
    ];
    const request = requestWith({ dynamicValues: [dynamic("d", value)] });
    const resolver = createResolver(request, rows, secretStore().read, { now });
    await resolver.interpolate("{{dynamic.d}}");
    expect([...resolver.memo.keys()]).toEqual(order);
  });

  it("hides an HMAC's key, then the value", async () => {
    const { text, resolver } = await generate({ method: "hmac", template: "x", key: "{{k}}" });
    expect([...resolver.redactions]).toEqual(["key", text]);
  });

  it("gives one value per send wherever it is referenced, and a new one in the next send", async () => {
    const request = requestWith({
      url: "https://host/{{dynamic.nonce}}",
      headers: [row("X-Nonce", "{{ dynamic.nonce }}")],
      dynamicValues: [dynamic("nonce", { method: "uuid" })],
    });
    const send = () => preResolveRequest(request, [], { type: "none" }, secretStore().read);
    const first = await send();
    const second = await send();
    expect(first.values.map((value) => value.key)).toEqual(["dynamic.nonce"]);
    expect(first.redactions).toEqual([first.values[0].value]);
    expect(second.values[0].value).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4/);
    expect(second.values[0].value).not.toBe(first.values[0].value);
  });

  it("shares the send's instant between timestamps and time-based UUIDs", async () => {
    const request = requestWith({
      dynamicValues: [
        dynamic("at", { method: "datetime", dateFormat: "unix-ms" }),
        dynamic("id", { method: "uuid", uuidVersion: 7 }),
      ],
    });
    const resolver = createResolver(request, [], secretStore().read);
    const [at, id] = (await resolver.interpolate("{{dynamic.at}} {{dynamic.id}}")).split(" ");
    expect(id.replace("-", "").slice(0, 12)).toBe(Number(at).toString(16).padStart(12, "0"));
  });
});
