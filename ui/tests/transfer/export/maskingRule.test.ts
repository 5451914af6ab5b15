// Which known secrets are masked where: values of four characters or more everywhere, shorter
// values and basic-auth user names in their own field only, templates nowhere; occurrences inside
// other text, overlapping and in encoded forms.
import { describe, expect, it } from "vitest";
import type { Collection, KeyValueRow, SavedRequest } from "../../../src/core/workspace";
import { redactionMarker as M } from "../../../src/request/assembly";
import { exportFlowForCli } from "../../../src/transfer/export/cliExport";
import { exportCollection } from "../../../src/transfer/export/collectionExport";
import { createMasker } from "../../../src/transfer/export/secretFinder";
import { collection, savedRequest } from "../../support/workspaceRecords";
import { flowOf, step } from "./flowFixtures";

const row = (key: string, value: string): KeyValueRow => ({ id: key, key, value, enabled: true });

const withRequest = (variables: KeyValueRow[], request: Partial<SavedRequest>): Collection =>
  collection("c", "Shop", {
    variables,
    requests: [{ ...savedRequest("r", "List"), ...request }],
  });

const exported = (source: Collection): Collection =>
  JSON.parse(exportCollection(source)).collection;

describe("the masking rule", () => {
  const cases: [string, KeyValueRow, string, string][] = [
    [
      "a one-character value stays elsewhere",
      row("password_min_length", "8"),
      "https://h.example.com:8080/x?n=8",
      "https://h.example.com:8080/x?n=8",
    ],
    [
      "a three-character value stays elsewhere",
      row("api_key", "abc"),
      "https://h.example.com/abc?q=abc",
      "https://h.example.com/abc?q=abc",
    ],
    [
      "a four-character value is masked everywhere",
      row("api_key", "abcd"),
      "https://h.example.com/abcd?q=abcd",
      `https://h.example.com/${M}?q=${M}`,
    ],
    [
      "a value inside other text is masked there",
      row("token", "s3cret-value"),
      "https://h.example.com/pre-s3cret-value-post",
      `https://h.example.com/pre-${M}-post`,
    ],
    [
      "a percent-encoded occurrence is masked",
      row("token", "my secret!"),
      "https://h.example.com/x?q=my%20secret!",
      `https://h.example.com/x?q=${M}`,
    ],
    [
      "a form-encoded occurrence is masked",
      row("token", "my secret!"),
      "https://h.example.com/x?q=my+secret%21",
      `https://h.example.com/x?q=${M}`,
    ],
    [
      "a template value is masked nowhere",
      row("token", "{{other}}"),
      "https://h.example.com/{{other}}",
      "https://h.example.com/{{other}}",
    ],
  ];

  it.each(cases)("%s", (_, variable, url, expectedUrl) => {
    const result = exported(withRequest([variable], { url }));
    expect(result.requests[0].url).toBe(expectedUrl);
    const ownField = result.variables[0].value;
    expect(ownField).toBe(variable.value.includes("{{") ? variable.value : M);
  });

  it("keeps a basic-auth user name in the collection export, in its field and elsewhere", () => {
    const result = exported(
      withRequest([], {
        url: "https://h.example.com/admin/users",
        auth: { type: "basic", username: "admin", password: "pass-word" },
      }),
    );
    expect(result.requests[0].url).toBe("https://h.example.com/admin/users");
    expect(result.requests[0].auth).toEqual({ type: "basic", username: "admin", password: M });
  });

  it("masks a keychain-held user name in its own field only in the command-line export", async () => {
    const source = withRequest([], {
      url: "https://h.example.com/admin/users",
      auth: { type: "basic", credentialRef: "zintu.auth.x" },
    });
    const flow = flowOf([step("c", "r")]);
    const read = async () => JSON.stringify({ username: "admin", password: "pass-word-1" });
    const text = await exportFlowForCli(
      { version: 1, activeId: "", collections: [source] },
      flow,
      read,
    );
    const [result] = JSON.parse(text).collections as Collection[];
    expect(result.requests[0].url).toBe("https://h.example.com/admin/users");
    expect(result.requests[0].auth).toEqual({
      type: "basic",
      username: "{{auth_1_username}}",
      password: "{{auth_1_password}}",
    });
    expect(text).not.toContain("pass-word-1");
    expect(text).not.toContain('"admin"');
  });
});

describe("one pass over the text", () => {
  const cases: [string, string[], string, string][] = [
    ["overlapping secrets give one marker", ["abcdef", "defghi"], "xabcdefghiy", `x${M}y`],
    [
      "a secret inside a longer one",
      ["token-1234", "token-1234-long"],
      "a token-1234-long b",
      `a ${M} b`,
    ],
    ["adjacent secrets give one marker each", ["abcd", "efgh"], "abcdefgh", `${M}${M}`],
    ["every occurrence", ["abcd"], "abcd abcd", `${M} ${M}`],
    ["a secret sharing a prefix with the text", ["aab"], "aaab", `a${M}`],
    ["no secret", [], "abcd", "abcd"],
  ];

  it.each(cases)("%s", (_, secrets, text, expected) => {
    expect(createMasker(secrets)(text)).toBe(expected);
  });
});
