// Which known secrets are masked where: values of three characters or more everywhere, shorter
// values and basic-auth user names in their own field only, templates nowhere; occurrences inside
// other text, overlapping, in encoded forms and in the forms a URL takes when written again.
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
      "a two-character value stays elsewhere",
      row("api_key", "ab"),
      "https://h.example.com/ab?q=ab",
      "https://h.example.com/ab?q=ab",
    ],
    [
      "a three-character value is masked everywhere",
      row("api_key", "abc"),
      "https://h.example.com/abc?q=abc",
      `https://h.example.com/${M}?q=${M}`,
    ],
    [
      "a short value leaves the markers already in the URL whole",
      row("token", "end"),
      "https://h.example.com/x?api_key=k&v=end",
      `https://h.example.com/x?api_key=${encodeURIComponent(M)}&v=${M}`,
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

  it("masks a three-character secret in bodies, headers, names and dynamic values", () => {
    const result = exported(
      withRequest([row("api_key", "abc")], {
        name: "list abc",
        headers: [row("X-Note", "has abc")],
        bodyType: "json",
        body: '{"q":"abc","n":"abcabc"}',
        dynamicValues: [
          {
            id: "d",
            name: "sig",
            enabled: true,
            method: "hmac",
            algorithm: "sha256",
            encoding: "hex",
            template: "abc",
            key: "",
          },
        ],
      }),
    );
    const [request] = result.requests;
    expect([request.name, request.headers[0].value]).toEqual([`list ${M}`, `has ${M}`]);
    expect(JSON.parse(request.body)).toEqual({ q: M, n: `${M}${M}` });
    expect(request.dynamicValues?.[0]).toMatchObject({ template: M, key: "" });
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

describe("a URL the parser writes again", () => {
  const E = encodeURIComponent(M);
  const cases: [string, string, string, string][] = [
    [
      "a secret in a path, which the parser percent-encodes",
      "sp ace:colon9",
      "https://h.example.com/files/sp ace:colon9/x",
      `https://h.example.com/files/${M}/x`,
    ],
    [
      "a secret in a query, where an apostrophe is encoded too",
      "it's a secret 42",
      "https://h.example.com/x?q=it's a secret 42&page=2",
      `https://h.example.com/x?q=${M}&page=2`,
    ],
    [
      "a secret in a query written again as form data",
      "it's a secret 42",
      "https://h.example.com/x?q=it's a secret 42&token=t",
      `https://h.example.com/x?q=${M}&token=${E}`,
    ],
    [
      "a secret in a fragment",
      "frag ment",
      "https://h.example.com/x#frag ment",
      `https://h.example.com/x#${M}`,
    ],
    [
      "a secret as a host, which the parser writes in small letters",
      "Tenant-ABC9",
      "https://Tenant-ABC9.example.com/x",
      `https://${M}.example.com/x`,
    ],
    [
      "a secret in small letters in a host written in capitals",
      "tenant-xyz",
      "https://TENANT-XYZ.example.com/x",
      `https://${M}.example.com/x`,
    ],
    [
      "a secret with backslashes, which become slashes",
      "back\\slash",
      "https://h.example.com/back\\slash/x",
      `https://h.example.com/${M}/x`,
    ],
    [
      "a secret written already in the path's encoding",
      "pre encoded:9",
      "https://h.example.com/pre%20encoded:9/x",
      `https://h.example.com/${M}/x`,
    ],
    [
      "a secret beside the text the parser's stand-in would be",
      "sp ace:colon9",
      "https://h.example.com/zmarker0/sp ace:colon9",
      `https://h.example.com/zmarker0/${M}`,
    ],
    [
      "nothing in a host that is the marker of an earlier export, keeping it",
      "unused-secret",
      `https://${M}.example.com/x`,
      `https://${M}.example.com/x`,
    ],
  ];

  it.each(cases)("masks %s", (_, secret, url, expectedUrl) => {
    const result = exported(withRequest([row("client_token", secret)], { url, name: url }));
    expect(result.requests[0].url).toBe(expectedUrl);
    expect(result.requests[0].name).not.toContain(secret);
  });

  it("masks a request name holding a secret in a URL's encoding", () => {
    const name = "GET https://h.example.com/pre%20encoded:9?q=it%27s%20a%20secret%2042";
    const result = exported(
      withRequest([row("client_token", "pre encoded:9"), row("password", "it's a secret 42")], {
        name,
      }),
    );
    expect(result.requests[0].name).toBe(`GET https://h.example.com/${M}?q=${M}`);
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
    [
      "a marker already in the text stays whole",
      ["end", "giz"],
      `end ${M} gizmo`,
      `${M} ${M} ${M}mo`,
    ],
    [
      "a percent-encoded marker stays whole",
      ["AAg", "end"],
      `a=${encodeURIComponent(M)}&b=end`,
      `a=${encodeURIComponent(M)}&b=${M}`,
    ],
  ];

  it.each(cases)("%s", (_, secrets, text, expected) => {
    expect(createMasker(secrets)(text)).toBe(expected);
  });
});
