import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { SavedRequest } from "../../src/core/workspace";
import { convertCurl } from "../../src/transfer/curlImport";
import { newImportContext, type ImportContext } from "../../src/transfer/importCollection";
import { outcome } from "../outcome";

beforeEach(() => setInterfaceLanguage("tr"));

const url = "https://api.example.com/items";
const chaining = "cURL içinde komut zincirleri veya yönlendirmeler desteklenmiyor.";
const fileWarning =
  "Dosya referansları otomatik okunmaz; multipart dosyasını bu cihazdan yeniden seçin.";

function convert(command: string): { request: SavedRequest; context: ImportContext } {
  const context = newImportContext("");
  convertCurl(command, context);
  expect(context.collection.requests).toHaveLength(1);
  return { request: context.collection.requests[0], context };
}

const requestOf = (command: string) => convert(command).request;
const rows = (list: readonly { key: string; value: string; enabled: boolean }[] = []) =>
  list.map(({ key, value, enabled }) => [key, value, enabled]);

describe("a plain command", () => {
  it("gives a GET request with the defaults and the cURL name", () => {
    const request = requestOf(`curl ${url}`);
    expect(request).toMatchObject({
      name: "cURL isteği",
      method: "GET",
      url,
      headers: [],
      query: [],
      body: "",
      bodyType: "none",
      folder: "",
      timeout: 30,
      auth: { type: "inherit" },
      cookieMode: "off",
      followRedirects: false,
    });
    expect(request).not.toHaveProperty("multipart");
  });

  it("names the request in the interface language", () => {
    setInterfaceLanguage("en");
    expect(requestOf(`curl ${url}`).name).toBe("cURL request");
  });
});

describe("options", () => {
  it.each<[string, string, Partial<SavedRequest>]>([
    ["-X", `curl -X put ${url}`, { method: "PUT" }],
    ["--request", `curl --request delete ${url}`, { method: "DELETE" }],
    ["-I", `curl -I ${url}`, { method: "HEAD" }],
    ["--head", `curl --head ${url}`, { method: "HEAD" }],
    ["-L", `curl -L ${url}`, { followRedirects: true }],
    ["--location", `curl --location ${url}`, { followRedirects: true }],
    ["--compressed", `curl --compressed ${url}`, { method: "GET", bodyType: "none" }],
    ["--url", "curl --url ftp://files.example.com/a", { url: "ftp://files.example.com/a" }],
    ["--url with a word", "curl --url localhost:8080", { url: "localhost:8080" }],
    ["a later address", `curl http://first.example ${url}`, { url }],
    ["--url after an address", `curl ${url} --url https://b.example`, { url: "https://b.example" }],
    ["-m", `curl -m 5 ${url}`, { timeout: 5 }],
    ["-m with a fraction", `curl -m 2.5 ${url}`, { timeout: 2.5 }],
    ["--max-time", `curl --max-time 0.25 ${url}`, { timeout: 0.25 }],
    ["-m that is no number", `curl -m abc ${url}`, { timeout: 30 }],
    ["-m beyond double range", `curl -m 1e999 ${url}`, { timeout: 30 }],
    ["-m Infinity", `curl -m Infinity ${url}`, { timeout: 30 }],
    ["-m negative", `curl -m -3 ${url}`, { timeout: -3 }],
    [
      "-u",
      `curl -u alice:s3:cret ${url}`,
      {
        auth: { type: "basic", username: "alice", password: "s3:cret" },
      },
    ],
    [
      "-u with an empty user",
      `curl --user :secret ${url}`,
      {
        auth: { type: "basic", username: "", password: "secret" },
      },
    ],
    [
      "--oauth2-bearer",
      `curl --oauth2-bearer abc.def ${url}`,
      {
        auth: { type: "bearer", token: "abc.def" },
      },
    ],
  ])("%s", (_, command, expected) => {
    expect(requestOf(command)).toMatchObject(expected);
  });

  it("keeps every timeout finite", () => {
    for (const value of ["abc", "1e999", "-1e999", "NaN", "Infinity"]) {
      expect(Number.isFinite(requestOf(`curl -m ${value} ${url}`).timeout)).toBe(true);
    }
  });
});

describe("methods and data", () => {
  it.each<[string, string, Partial<SavedRequest>]>([
    [
      "JSON data with a JSON content type",
      `curl -H 'Content-Type: application/json' -d '{"a":1}' ${url}`,
      { method: "POST", bodyType: "json", body: '{"a":1}' },
    ],
    [
      "data without a content type",
      `curl -d a=1 ${url}`,
      { method: "POST", bodyType: "form", body: "a=1" },
    ],
    ["two data pieces", `curl -d a=1 --data b=2 ${url}`, { body: "a=1&b=2", bodyType: "form" }],
    [
      "every plain data form",
      `curl --data-raw 'x y' --data-binary 'z%20' -d '' ${url}`,
      { body: "x y&z%20&", bodyType: "form" },
    ],
    [
      "--data-urlencode with a name",
      `curl --data-urlencode 'q=a b&c/ç' ${url}`,
      { body: "q=a%20b%26c%2F%C3%A7" },
    ],
    [
      "--data-urlencode without a name",
      `curl --data-urlencode "it's (ok)! ~*_.-" ${url}`,
      { body: "it's%20(ok)!%20~*_.-" },
    ],
    [
      "--data-urlencode of a lone surrogate",
      `curl --data-urlencode $'\\ud800' ${url}`,
      { body: "%EF%BF%BD" },
    ],
    ["-X PUT before -d", `curl -X PUT -d a=1 ${url}`, { method: "PUT", bodyType: "form" }],
    ["-X PUT after -d", `curl -d a=1 -X PUT ${url}`, { method: "PUT" }],
    ["-I before -d", `curl -I -d a=1 ${url}`, { method: "HEAD" }],
    [
      "a JSON content type with no data",
      `curl -H 'content-type: application/json' ${url}`,
      { bodyType: "none", method: "GET" },
    ],
    [
      "a content type naming json in upper case",
      `curl -H 'Content-Type: application/JSON' -d x ${url}`,
      { bodyType: "form" },
    ],
    [
      "a JSON content type in any header name case",
      `curl -H 'CONTENT-TYPE: text/x-json-lines' -d x ${url}`,
      { bodyType: "json" },
    ],
  ])("%s", (_, command, expected) => {
    expect(requestOf(command)).toMatchObject(expected);
  });

  it.each<[string, string, Partial<SavedRequest>, [string, string, boolean][]]>([
    [
      "two pieces",
      `curl -G -d a=1 -d b=2 ${url}`,
      { method: "GET", body: "", bodyType: "none" },
      [
        ["a", "1", true],
        ["b", "2", true],
      ],
    ],
    [
      "form decoding",
      `curl --get --data-urlencode 'q=a+b c' -d 'p=a+b%20c' -d 'x=%41%2&y' -d 'k=1=2' '${url}?keep=1'`,
      { url: `${url}?keep=1` },
      [
        ["q", "a+b c", true],
        ["p", "a b c", true],
        ["x", "A%2", true],
        ["y", "", true],
        ["k", "1=2", true],
      ],
    ],
    ["an explicit method", `curl -G -X POST -d a=1 ${url}`, { method: "POST" }, [["a", "1", true]]],
    ["-G after the data", `curl -d a=1 -G ${url}`, { method: "GET" }, [["a", "1", true]]],
  ])("get mode with %s", (_, command, expected, query) => {
    const request = requestOf(command);
    expect(request).toMatchObject(expected);
    expect(rows(request.query)).toEqual(query);
  });
});

describe("headers and cookies", () => {
  it("keeps the name as written and trims the value", () => {
    const request = requestOf(
      `curl -H 'X-A :  one : two ' --header 'Authorization: Bearer $TOKEN' -H 'X-Empty:' ${url}`,
    );
    expect(rows(request.headers)).toEqual([
      ["X-A ", "one : two", true],
      ["Authorization", "Bearer $TOKEN", true],
      ["X-Empty", "", true],
    ]);
    expect(new Set(request.headers.map((row) => row.id)).size).toBe(3);
  });

  it("keeps variable references unexpanded, in and out of double quotes", () => {
    const request = requestOf(
      `curl -H "Authorization: Bearer $TOKEN" -H "X-B: \${B}" -u $USER:$PASS ${url}`,
    );
    expect(rows(request.headers)).toEqual([
      ["Authorization", "Bearer $TOKEN", true],
      ["X-B", "$B", true],
    ]);
    expect(request.auth).toEqual({ type: "basic", username: "$USER", password: "$PASS" });
  });

  it("turns a cookie into a Cookie header", () => {
    const request = requestOf(`curl -b 'a=1; b=2' --cookie c=3 ${url}`);
    expect(rows(request.headers)).toEqual([
      ["Cookie", "a=1; b=2", true],
      ["Cookie", "c=3", true],
    ]);
  });
});

describe("multipart forms", () => {
  it("adds text and file parts, warns once about files and drops content types", () => {
    const { request, context } = convert(
      `curl -H 'Content-Type: multipart/form-data' -F file=@photo.png -F 'note=a=b' ` +
        `--form doc=@b.pdf -H 'content-type: application/json' -H 'X-K: v' ${url}`,
    );
    expect(request).toMatchObject({ method: "POST", bodyType: "multipart", body: "" });
    expect(
      request.multipart?.map(({ key, value, enabled, type }) => [key, value, enabled, type]),
    ).toEqual([
      ["file", "", true, "file"],
      ["note", "a=b", true, "text"],
      ["doc", "", true, "file"],
    ]);
    expect(rows(request.headers)).toEqual([["X-K", "v", true]]);
    expect(context.warnings.list()).toEqual([fileWarning]);
  });

  it("keeps an explicit method and warns nothing for text parts", () => {
    const { request, context } = convert(`curl -X PUT -F a=1 -F b= ${url}`);
    expect(request.method).toBe("PUT");
    expect(request.multipart?.map((part) => [part.key, part.value])).toEqual([
      ["a", "1"],
      ["b", ""],
    ]);
    expect(context.warnings.list()).toEqual([]);
  });
});

describe("shell words", () => {
  it.each<[string, string, Partial<SavedRequest>]>([
    ["single quotes keep text literally", `curl -H 'X-A: "\\$x"' ${url}`, {}],
    ["a quoted query string", `curl '${url}?a=1&b=2#top'`, { url: `${url}?a=1&b=2#top` }],
    ["a double-quoted query string", `curl "${url}?a=*"`, { url: `${url}?a=*` }],
    ["escaped operators", `curl ${url}/a\\&b\\;c\\|d`, { url: `${url}/a&b;c|d` }],
    ["ANSI-C quotes", `curl -d $'a\\nb\\tc' ${url}`, { body: "a\nb\tc" }],
    ["double-quote escapes", `curl -d "q\\"\\\\\\$\\n" ${url}`, { body: 'q"\\$\\n' }],
    ["a command over several plain lines", `curl\n  -X POST\n  ${url}`, { method: "POST", url }],
    ["leading blanks", `  \n curl ${url}`, { url }],
    ["a backslash and line break in double quotes", `curl -d "a\\\nb" ${url}`, { body: "a\\\nb" }],
    ["a backslash and line break in single quotes", `curl -d 'a\\\nb' ${url}`, { body: "a\\\nb" }],
    [
      "an escaped backslash before a line break",
      `curl ${url}/a\\\\\n -L`,
      { url: `${url}/a\\`, followRedirects: true },
    ],
  ])("%s", (_, command, expected) => {
    expect(requestOf(command)).toMatchObject(expected);
  });

  it("keeps single-quoted text exactly", () => {
    expect(rows(requestOf(`curl -H 'X-A: "\\$x"' ${url}`).headers)).toEqual([
      ["X-A", '"\\$x"', true],
    ]);
  });
});

describe("refusals", () => {
  it.each<[string, string, string]>([
    ["a pipe", `curl ${url} | jq .`, chaining],
    ["a list", `curl ${url}; rm x`, chaining],
    ["an and-list", `curl ${url} && echo`, chaining],
    ["a redirection", `curl ${url} > out.json`, chaining],
    ["an input redirection", `curl -d x ${url} < in`, chaining],
    ["a background job", `curl ${url} &`, chaining],
    ["a subshell", `curl (${url})`, chaining],
    ["a comment", `curl ${url} # fetch`, chaining],
    ["an unquoted question mark", `curl ${url}?a=1`, chaining],
    ["an unquoted ampersand", `curl ${url}?a=1&b=2`, chaining],
    ["an unquoted hash", `curl ${url}#top`, chaining],
    ["an unquoted star", `curl ${url}/*`, chaining],
    ["line continuations", `curl \\\n  -X POST \\\n  ${url}`, "Tanınmayan cURL öğesi: "],
    ["a continuation right after a word", `curl ${url}\\\n  -X POST`, "Tanınmayan cURL öğesi: "],
    ["a continuation right after a quote", `curl -H 'A: b'\\\n ${url}`, "Tanınmayan cURL öğesi: "],
    ["a continuation before CR LF", `curl ${url} \\\r\n -L`, "Tanınmayan cURL öğesi: "],
    ["a continuation after a word before CR LF", `curl ${url}\\\r\n-L`, "Tanınmayan cURL öğesi: "],
    ["a continuation after ANSI-C quotes", `curl -d $'a' ${url}\\\n`, "Tanınmayan cURL öğesi: "],
    ["-s", `curl -s ${url}`, unsupported("-s")],
    ["-k", `curl -k ${url}`, unsupported("-k")],
    ["-v", `curl -v ${url}`, unsupported("-v")],
    ["-o", `curl -o out ${url}`, unsupported("-o")],
    ["-A", `curl -A agent ${url}`, unsupported("-A")],
    ["-XPOST", `curl -XPOST ${url}`, unsupported("-XPOST")],
    ["--json", `curl --json {} ${url}`, unsupported("--json")],
    ["an option=value form", `curl --request=POST ${url}`, unsupported("--request=POST")],
    ["grouped short options", `curl -IL ${url}`, unsupported("-IL")],
    ["a lone dash", `curl - ${url}`, unsupported("-")],
    ["a bare word", `curl example.com`, "Tanınmayan cURL öğesi: example.com"],
    [
      "an upper-case scheme",
      `curl HTTPS://example.com`,
      "Tanınmayan cURL öğesi: HTTPS://example.com",
    ],
    ["a second command name", `curl curl ${url}`, "Tanınmayan cURL öğesi: curl"],
    ["no address", "curl -X POST -d a=1", "cURL içinde HTTP/HTTPS adresi bulunamadı."],
    ["an empty --url", "curl --url ''", "cURL içinde HTTP/HTTPS adresi bulunamadı."],
    ["-X without a value", `curl ${url} -X`, "-X için değer eksik."],
    ["--header without a value", `curl ${url} --header`, "--header için değer eksik."],
    ["-m without a value", `curl ${url} -m`, "-m için değer eksik."],
    ["a header without a colon", `curl -H 'X-A value' ${url}`, "Geçersiz cURL header."],
    ["a header beginning with a colon", `curl -H ':authority: x' ${url}`, "Geçersiz cURL header."],
    ...["-d", "--data", "--data-raw", "--data-binary", "--data-urlencode"].map(
      (option): [string, string, string] => [
        `a file reference in ${option}`,
        `curl ${option} @body.json ${url}`,
        "cURL dosya referansları otomatik okunmaz. Gövdeyi elle ekleyin.",
      ],
    ),
    [
      "-u without a colon",
      `curl -u alice ${url}`,
      "cURL Basic Auth için kullanıcı:parola biçimi gerekli.",
    ],
    ["-F without =", `curl -F field ${url}`, "cURL form alanı name=value biçiminde olmalı."],
    ["-F without a name", `curl -F =value ${url}`, "cURL form alanı name=value biçiminde olmalı."],
    ["a cookie file", `curl -b cookies.txt ${url}`, "Cookie dosyaları otomatik okunmaz."],
    ["a cookie jar reference", `curl -b @jar ${url}`, "Cookie dosyaları otomatik okunmaz."],
    ["a cookie reference with =", `curl -b @a=1 ${url}`, "Cookie dosyaları otomatik okunmaz."],
  ])("%s", (_, command, expected) => {
    const context = newImportContext("");
    expect(outcome(() => convertCurl(command, context))).toBe(expected);
    expect(context.collection.requests).toEqual([]);
  });

  it("refuses in the interface language", () => {
    setInterfaceLanguage("en");
    expect(outcome(() => convertCurl(`curl -k ${url}`, newImportContext("")))).toBe(
      "Unsupported cURL option: -k. Import stopped instead of silently ignoring it.",
    );
  });
});

function unsupported(word: string): string {
  return `Desteklenmeyen cURL seçeneği: ${word}. Sessizce atlamak yerine içe aktarma durduruldu.`;
}
