import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import { InspectionRedaction } from "../../../src/flows/results/inspectionRedaction";
import type { InputSnapshot, StepResult } from "../../../src/flows/runState";

beforeEach(() => setInterfaceLanguage("tr"));

const mask = "••••";

const input = (changes: Partial<InputSnapshot> = {}): InputSnapshot => ({
  method: "POST",
  url: "https://api.test/login?api_key=K&q=hunter2",
  headers: [
    ["Authorization", "Bearer abc"],
    ["X-Echo", "hunter2"],
  ],
  body: '{"user":"u","pass":"hunter2"}',
  timeout: 30,
  multipart: [],
  followRedirects: true,
  cookieMode: "session",
  redactValues: ["hunter2"],
  ...changes,
});

const result = (changes: Partial<StepResult> = {}): StepResult => ({
  stepId: "s1",
  status: "passed",
  tests: [],
  warnings: [],
  input: input(),
  values: ["tok-9"],
  response: {
    status: 200,
    statusText: "OK",
    elapsedMs: 12,
    size: 40,
    url: "https://api.test/login",
    headers: [["Set-Cookie", "sid=1"]],
    body: '{"accessToken":"tok-9","profile":{"id":7}}',
    truncated: false,
  },
  ...changes,
});

describe("the outgoing request", () => {
  it("hides headers, the address and body secrets", () => {
    const { request } = InspectionRedaction(result(), false);
    const [head, body] = request.split("\n\n// Gövde\n");
    const shown = JSON.parse(head) as Record<string, unknown>;
    expect(shown).toEqual({
      method: "POST",
      url: `https://api.test/login?api_key=${encodeURIComponent(mask)}&q=${mask}`,
      headers: [
        ["Authorization", mask],
        ["X-Echo", mask],
      ],
      multipart: [],
    });
    expect(body).toBe(`{\n  "user": "u",\n  "pass": "${mask}"\n}`);
    expect(request).not.toContain("hunter2");
  });

  it("shows uploads as files and hides sensitive parts", () => {
    const multipart = [
      {
        id: "1",
        key: "avatar",
        value: "",
        enabled: true,
        type: "file" as const,
        path: "/home/u/a.png",
      },
      { id: "2", key: "api-key", value: "plain", enabled: true, type: "text" as const },
      { id: "3", key: "note", value: "has hunter2", enabled: true, type: "text" as const },
    ];
    const step = result({ input: input({ body: null, multipart, filePath: "/tmp/x.bin" }) });
    const hidden = InspectionRedaction(step, false).request;
    expect(hidden).toContain('"path": "[dosya]"');
    expect(hidden).toContain(`"value": "${mask}"`);
    expect(hidden).toContain(`"value": "has ${mask}"`);
    expect(hidden).toContain('"filePath": "[dosya]"');
    expect(hidden.endsWith("\n\n// Gövde yok")).toBe(true);
    const shown = InspectionRedaction(step, true).request;
    expect(shown).toContain('"path": "/home/u/a.png"');
    expect(shown).toContain('"filePath": "/tmp/x.bin"');
    expect(shown).toContain("has hunter2");
  });

  it("says when nothing was sent yet", () => {
    const shown = InspectionRedaction(result({ input: undefined, response: undefined }), false);
    expect(shown.request).toBe("İstek henüz gönderilmedi.");
    expect(shown.response).toBe("Henüz yanıt yok.");
  });
});

describe("the incoming response", () => {
  it("hides sensitive members, secret values and headers", () => {
    const { response } = InspectionRedaction(result(), false);
    expect(response).toContain(`"accessToken": "${mask}"`);
    const head = JSON.parse(response.split("\n\n// Gövde\n")[0]) as { headers: unknown };
    expect(head.headers).toEqual([["Set-Cookie", mask]]);
    expect(response).not.toContain("tok-9");
  });

  it("hides a secret binding's member whatever its name", () => {
    const step = result({ input: input({ redactPointers: ["/profile/id"] }) });
    expect(InspectionRedaction(step, false).response).toContain(`"id": "${mask}"`);
    expect(InspectionRedaction(step, true).response).toContain('"id":7');
  });

  it("refuses to show a broken JSON body while hiding", () => {
    const step = result();
    step.response = { ...step.response, body: '{"token": "abc"' };
    expect(InspectionRedaction(step, false).response).toContain(
      "[JSON gövdesi güvenli maskelenemedi. Görmek için hassas değerleri gösterin.]",
    );
    expect(InspectionRedaction(step, true).response).toContain('{"token": "abc"');
  });

  it("masks form values in a plain-text body", () => {
    const step = result();
    step.response = { ...step.response, body: "ok token=abc&x=1" };
    expect(InspectionRedaction(step, false).response).toContain(`ok token=${mask}&x=1`);
  });
});

describe("a secret in an address, as typed and as the URL parser writes it", () => {
  const E = encodeURIComponent(mask);
  const u = (rest: string) => `https://api.test/${rest}`;
  // [place, secret, the address as typed, as the parser writes it, as shown]
  const places: [string, string, string, string, string][] = [
    ["path", "a b|c^d", u("f/a b|c^d/x"), u("f/a%20b|c^d/x"), u(`f/${mask}/x`)],
    ["path with a backslash", "back\\slash", u("back\\slash/x"), u("back/slash/x"), u(`${mask}/x`)],
    [
      "query",
      "it's a secret 42",
      u("x?q=it's a secret 42&page=2"),
      u("x?q=it%27s%20a%20secret%2042&page=2"),
      u(`x?q=${mask}&page=2`),
    ],
    [
      "query written again beside a sensitive parameter",
      "it's a secret 42",
      u("x?q=it's a secret 42&token=t"),
      u("x?q=it%27s%20a%20secret%2042&token=t"),
      u(`x?q=${mask}&token=${E}`),
    ],
    ["fragment", "x{y}z`w", u("x#x{y}z`w"), u("x#x{y}z%60w"), u(`x#${mask}`)],
    [
      "host",
      "Tenant-ABC9",
      "https://Tenant-ABC9.api.test/x",
      "https://tenant-abc9.api.test/x",
      `https://${mask}.api.test/x`,
    ],
    [
      "user information",
      "s3 cr|t",
      "https://bob:s3 cr|t@api.test/",
      "https://bob:s3%20cr%7Ct@api.test/",
      `https://${E}:${E}@api.test/`,
    ],
  ];
  const cases = places.flatMap(([place, secret, typed, parsed, shown]) => [
    [place, "as typed", secret, typed, shown],
    [place, "as the parser writes it", secret, parsed, shown],
  ]);

  const urls = (inspection: ReturnType<typeof InspectionRedaction>) => [
    (JSON.parse(inspection.request.split("\n\n// Gövde")[0]) as { url: string }).url,
    (JSON.parse(inspection.response.split("\n\n// Gövde")[0]) as { url: string }).url,
  ];

  it.each(cases)("in the %s, %s, is hidden until revealed", (_, _form, secret, url, shown) => {
    const step = result({ values: [secret], input: input({ url }) });
    step.response = { ...step.response!, url };
    expect(urls(InspectionRedaction(step, false))).toEqual([shown, shown]);
    expect(urls(InspectionRedaction(step, true))).toEqual([url, url]);
  });
});

describe("a secret in each form the history hides it in, in headers and bodies", () => {
  // [form, secret, a text carrying it, that text as shown]
  const carriers: [string, string, string, string][] = [
    [
      "a host label as a server echoes its Host header, lower-cased",
      "HostSecretQ9",
      "hostsecretq9.localhost:18080",
      `${mask}.localhost:18080`,
    ],
    ["a host label in capitals", "HostSecretQ9", "HOSTSECRETQ9.test", `${mask}.test`],
    [
      "a host label as a server echoes its Host header in Base64",
      "Zq7TopSecretK9x",
      "enE3dG9wc2VjcmV0azl4LmxvY2FsaG9zdDoxODA4MA==",
      `${mask}LmxvY2FsaG9zdDoxODA4MA==`,
    ],
    [
      "percent-encoded with small hex digits",
      "p@ss w/rd!",
      "q=p%40ss%20w%2frd%21&x=1",
      `q=${mask}&x=1`,
    ],
    ["percent-encoded by RFC 3986", "it's (x)!", "v=it%27s%20%28x%29%21;", `v=${mask};`],
    ["JSON-escaped, non-ASCII as \\u", "şifre-gizli", "s=\\u015fifre-gizli", `s=${mask}`],
    ["JSON-escaped with \\/", "ab/cd/ef", "p=ab\\/cd\\/ef", `p=${mask}`],
    ["HTML-escaped", "p&ss<w>rd", "<td>p&amp;ss&lt;w&gt;rd</td>", `<td>${mask}</td>`],
    [
      "Base64 inside a longer value",
      "hunter22",
      "Basic YWxpY2U6aHVudGVyMjI=",
      `Basic YWxpY2U6${mask}I=`,
    ],
  ];

  it.each(carriers)("%s is hidden until revealed", (_, secret, carried, shown) => {
    const step = result({
      values: [secret],
      input: input({ headers: [["X-Echo", carried]], body: `sent ${carried}` }),
    });
    step.response = {
      ...step.response!,
      headers: [["X-Echo", carried]],
      body: JSON.stringify({ echo: carried }),
    };
    const parts = (inspection: ReturnType<typeof InspectionRedaction>) => {
      const [requestHead, requestBody] = inspection.request.split("\n\n// Gövde\n");
      const [responseHead, responseBody] = inspection.response.split("\n\n// Gövde\n");
      const headers = (head: string) => (JSON.parse(head) as { headers: unknown }).headers;
      return [headers(requestHead), requestBody, headers(responseHead), JSON.parse(responseBody)];
    };
    expect(parts(InspectionRedaction(step, false))).toEqual([
      [["X-Echo", shown]],
      `sent ${shown}`,
      [["X-Echo", shown]],
      { echo: shown },
    ]);
    expect(parts(InspectionRedaction(step, true))).toEqual([
      [["X-Echo", carried]],
      `sent ${carried}`,
      [["X-Echo", carried]],
      { echo: carried },
    ]);
  });
});

it("masks the error and the warnings", () => {
  const step = result({ error: "failed with hunter2", warnings: ["tok-9 kept", "fine"] });
  expect(InspectionRedaction(step, false)).toMatchObject({
    error: `failed with ${mask}`,
    warnings: [`${mask} kept`, "fine"],
  });
  expect(InspectionRedaction(step, true).error).toBe("failed with hunter2");
});

it("shows everything as it is when revealed", () => {
  const { request } = InspectionRedaction(result(), true);
  expect(request).toContain("Bearer abc");
  expect(request).toContain("api_key=K");
  expect(request).toContain('{"user":"u","pass":"hunter2"}');
});
