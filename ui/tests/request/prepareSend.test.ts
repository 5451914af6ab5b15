import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { Auth } from "../../src/core/workspace";
import { prepareSend } from "../../src/request/assembly";
import { dynamic, requestWith, row, secretStore, variable } from "./resolutionFixtures";

beforeEach(() => setInterfaceLanguage("tr"));

const base = { url: "https://api.test/p" };

describe("prepareSend", () => {
  it("hides the assembly's values first, then the resolver's, each once", async () => {
    const request = requestWith({
      ...base,
      headers: [row("X-Pass", "{{password}}"), row("X-Nonce", "{{dynamic.nonce}}")],
      dynamicValues: [dynamic("nonce", { template: "n-1" })],
    });
    const variables = [variable("password", "P"), variable("api_token", "T")];
    const { read } = secretStore();
    const input = await prepareSend(
      request,
      variables,
      { type: "bearer", token: "{{api_token}}" },
      read,
    );
    expect(input.headers).toEqual([
      ["X-Pass", "P"],
      ["X-Nonce", "n-1"],
      ["Authorization", "Bearer T"],
    ]);
    expect(input.redactValues).toEqual(["T", "P", "n-1"]);
  });

  it("lays the credential-store fields over the authentication and reads each item once", async () => {
    const store = secretStore({
      "zintu.auth.1": JSON.stringify({ username: "ann", password: "{{pw}}" }),
      "zintu.var.pw": "s3cret",
    });
    const auth: Auth = { type: "basic", credentialRef: "zintu.auth.1" };
    const variables = [variable("pw", "", { secretRef: "zintu.var.pw" })];
    const input = await prepareSend(requestWith(base), variables, auth, store.read);
    const header = `Basic ${btoa("ann:s3cret")}`;
    expect(input.headers).toEqual([["Authorization", header]]);
    expect(input.redactValues).toEqual(["s3cret", header]);
    expect(store.reads).toEqual(["zintu.auth.1", "zintu.var.pw"]);
  });

  it.each<[string, Parameters<typeof prepareSend>, string]>([
    [
      "a variable the store cannot read",
      [
        requestWith({ ...base, url: "https://{{host}}/" }),
        [variable("host", "", { secretRef: "zintu.var.gone" })],
        { type: "none" },
        secretStore().read,
      ],
      "“host” güvenli değişkeni okunamadı.",
    ],
    [
      "a failed check of the assembly",
      [requestWith({ ...base, timeout: 0 }), [], { type: "none" }, secretStore().read],
      "Zaman aşımı 1–300 saniye olmalı.",
    ],
    [
      "a missing variable",
      [
        requestWith({ ...base, body: "{{x}}", bodyType: "text" }),
        [],
        { type: "none" },
        secretStore().read,
      ],
      "“x” değişkeni için bir değer girin.",
    ],
  ])("passes on %s", async (_, args, message) => {
    await expect(prepareSend(...args)).rejects.toThrow(message);
  });
});
