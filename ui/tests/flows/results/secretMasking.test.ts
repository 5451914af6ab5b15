import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import {
  inspectionBodyLimit,
  maskBody,
  unsafeJsonBody,
} from "../../../src/flows/results/bodyMasking";
import {
  inspectionMask as mask,
  isSensitiveName,
  maskHeaders,
  maskPlain,
  maskUrl,
  secretReplacements,
  urlReplacements,
} from "../../../src/flows/results/secretMasking";

beforeEach(() => setInterfaceLanguage("tr"));

const masked = (text: string, secrets: string[]) => maskPlain(text, secretReplacements(secrets));

describe("sensitive names", () => {
  it.each([
    ["Authorization", true],
    ["X-Api-Key", true],
    ["api_key", true],
    ["APIKEY", true],
    ["accessToken", true],
    ["Set-Cookie", true],
    ["db_passwd", true],
    ["client-credentials", true],
    ["api key", false],
    ["apikeys-count", true],
    ["keyapi", false],
    ["Content-Type", false],
  ])("%s is sensitive: %s", (name, sensitive) => {
    expect(isSensitiveName(name)).toBe(sensitive);
  });
});

describe("plain masking of secret values", () => {
  it.each([
    ["the value itself", "key s3cr3t!", ["s3cr3t!"], `key ${mask}`],
    ["component percent-encoded", "q=p%40ss%20w%2Frd", ["p@ss w/rd"], `q=${mask}`],
    ["URI percent-encoded", "/p@ss%20w/rd/x", ["p@ss w/rd"], `/${mask}/x`],
    ["form-encoded", "a=p%40ss+w%2Frd%21&b=1", ["p@ss w/rd!"], `a=${mask}&b=1`],
    ["form-encoded with quote and parentheses", "v=it%27s+%28x%29", ["it's (x)"], `v=${mask}`],
    ["non-ASCII as UTF-8", "n=%C5%9Fifre", ["şifre"], `n=${mask}`],
    ["a longer value before one it contains", "abcdef abc", ["abc", "abcdef"], `${mask} ${mask}`],
    ["overlapping values under one mask", "k abcd1xyz", ["abcd1", "d1xyz"], `k ${mask}`],
    ["empty values are no secrets", "text", ["", "x"], "te" + mask + "t"],
    ["an unpaired surrogate only as itself", "a\ud800b", ["\ud800"], `a${mask}b`],
  ])("%s", (_, text, secrets, expected) => {
    expect(masked(text, secrets)).toBe(expected);
  });

  it("lists each form once, longest first", () => {
    const list = secretReplacements(["a b", "a b", "zz"]).forms.map((form) => form.text);
    expect(list).toEqual(["a%20b", "a b", "a+b", "zz"]);
  });
});

describe("headers", () => {
  it.each([
    [
      ["Authorization", "Bearer anything"],
      ["Authorization", mask],
    ],
    [
      ["x-api-key", "k"],
      ["x-api-key", mask],
    ],
    [
      ["Cookie", "sid=1"],
      ["Cookie", mask],
    ],
    [
      ["X-Trace", "id tok123 end"],
      ["X-Trace", `id ${mask} end`],
    ],
    [
      ["Accept", "*/*"],
      ["Accept", "*/*"],
    ],
  ] as [[string, string], [string, string]][])("%j shows %j", (header, shown) => {
    expect(maskHeaders([header], secretReplacements(["tok123"]))).toEqual([shown]);
  });
});

const encodedMask = encodeURIComponent(mask);

describe("addresses", () => {
  it.each([
    [
      "user information and api_key",
      "https://alice:pw@api.test/v1?api_key=k1&page=2",
      [],
      `https://${encodedMask}:${encodedMask}@api.test/v1?api_key=${encodedMask}&page=2`,
    ],
    [
      "a user name without password",
      "https://alice@api.test/",
      [],
      `https://${encodedMask}@api.test/`,
    ],
    [
      "a secret in the path, percent-encoded",
      "https://api.test/files/a%20b%2Fc",
      ["a b/c"],
      `https://api.test/files/${mask}`,
    ],
    [
      "a secret in another parameter, written again form-encoded",
      "https://api.test/?token=t&q=my%20secret!",
      ["my secret!"],
      `https://api.test/?token=${encodedMask}&q=${mask}`,
    ],
    ["a text that is no address", "not a url s3", ["s3"], `not a url ${mask}`],
  ])("%s", (_, url, secrets, expected) => {
    expect(maskUrl(url, urlReplacements(secrets))).toBe(expected);
  });
});

describe("bodies", () => {
  const body = (text: string, secrets: string[] = [], pointers: string[] = []) =>
    maskBody(text, secretReplacements(secrets), pointers);

  it.each([
    [
      "a sensitive member at any depth",
      '{"a":{"accessToken":{"x":1}}}',
      [],
      [],
      /"accessToken": "••••"/,
    ],
    ["a secret string value", '{"note":"s3cr3t"}', ["s3cr3t"], [], /"note": "••••"/],
    ["a secret holding a quote", '{"note":"a\\"b"}', ['a"b'], [], /"note": "••••"/],
    ["a secret holding a backslash", '{"note":"x\\\\y"}', ["x\\y"], [], /"note": "••••"/],
    ["a secret in a member name", '{"a\\"b":1}', ['a"b'], [], /"••••": 1/],
    [
      "a pointer to a plain member",
      '{"data":{"id":7,"name":"n"}}',
      [],
      ["/data/id"],
      /"id": "••••"/,
    ],
    ["a pointer into an array", '{"list":[1,2,3]}', [], ["/list/1"], /1,\n {4}"••••",\n {4}3/],
    ["a pointer with escaped tokens", '{"a/b":{"c~d":5}}', [], ["/a~1b/c~0d"], /"c~d": "••••"/],
    ["the empty pointer", '{"a":1}', [], [""], /^"••••"$/],
  ])("%s", (_, text, secrets, pointers, expected) => {
    expect(body(text, secrets, pointers)).toMatch(expected);
  });

  it("leaves no escaped form of a quoted secret behind", () => {
    const shown = body('{"a":"pre a\\"b\\\\c post"}', ['a"b\\c']);
    expect(shown).toBe(`{\n  "a": "pre ${mask} post"\n}`);
  });

  it.each([
    ["broken JSON", "{ nope", [], unsafeJsonBody],
    ["broken array", "  [1,", [], unsafeJsonBody],
    ["text with pointers", "plain", ["/a"], unsafeJsonBody],
    [
      "form fields",
      "user=a&password=p1&Token=t2 api_key=k3",
      [],
      `user=a&password=${mask}&Token=${mask} api_key=${mask}`,
    ],
    ["plain text with a secret", "hello s3", [], `hello ${mask}`],
    ["JSON too large for the tree", `[${"1,".repeat(5000)}1]`, [], unsafeJsonBody],
  ])("%s", (_, text, pointers, expected) => {
    expect(body(text, ["s3"], pointers)).toBe(expected);
  });

  it("masks a secret crossing the limit before cutting", () => {
    const secret = "SECRET-VALUE";
    const text = "x".repeat(inspectionBodyLimit - 5) + secret + "tail";
    const shown = body(text, [secret]);
    expect(shown).toBe("x".repeat(inspectionBodyLimit - 5) + mask + "t");
  });

  it.each([
    ["plain", "SECRET-VALUE"],
    ["percent-encoded", "SECRET VALUE/1"],
  ])(
    "masks the start of a %s secret left at the end of a body cut before it was shown",
    (_, secret) => {
      const forms = secretReplacements([secret]);
      for (const form of forms.forms) {
        const cut = "x".repeat(100) + form.text.slice(0, 5);
        expect(maskBody(cut, forms, [], true)).toBe("x".repeat(100) + mask);
      }
      // A body that was not cut keeps an ending that merely resembles a secret's start.
      expect(maskBody("ends with SECR", forms)).toBe("ends with SECR");
    },
  );

  it("cuts a long body at a code-point boundary", () => {
    const text = "a".repeat(inspectionBodyLimit - 1) + "😀" + "b";
    const shown = body(text);
    expect(shown).toBe("a".repeat(inspectionBodyLimit - 1));
  });

  it("masks a mask-lengthened body and keeps it within the limit", () => {
    const text = "ab ".repeat(inspectionBodyLimit / 2);
    const shown = body(text, ["ab"]);
    expect(shown.length).toBeLessThanOrEqual(inspectionBodyLimit);
    expect(shown.startsWith(`${mask} ${mask} `)).toBe(true);
  });
});
