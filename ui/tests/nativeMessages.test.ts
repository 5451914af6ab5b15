// Every message the native side can give the interface has an English text, and the interface
// shows native messages, details and all, in its own language.
import { afterEach, describe, expect, it } from "vitest";
import { englishTable } from "../src/core/dictionary";
import { placeholder, setInterfaceLanguage } from "../src/core/i18n";
import { composeMessage, translateMessage } from "../src/core/messageText";
import { nativeLiterals, type SourceLiteral } from "./support/nativeSources";

afterEach(() => setInterfaceLanguage("tr"));

const turkishLetter = /[çğıİöşüÇĞÖŞÜ]/;

// The rule that tells a message among the literals of src/: a text with a letter only Turkish
// has, or a sentence (a capital or "[" first, a blank inside, a full stop last), which catches
// the Turkish messages written in plain ASCII ("Oturum kilitli."). The native side's English
// texts ("Invalid call", "Unsupported language") are no sentences and show as they are.
const isMessage = (text: string) => turkishLetter.test(text) || /^[A-Z[].* .*\.$/s.test(text);

// Turkish literals that never reach the interface, by file.
const notForTheInterface: ReadonlyMap<string, string> = new Map([
  // the labels of the native menu bar, which the native side relabels by itself
  ["src/app/app_menu.cpp", "menu labels"],
  // the start-up failure, written to standard error and shown in a dialog of its own, in the
  // system's language, before any window exists
  ["src/app/start_failure.h", "start-up failure"],
  ["src/app/start_failure.cpp", "start-up failure"],
  ["src/shell/instance_lock.h", "start-up failure"],
  ["src/shell/shell.h", "start-up failure"],
  // the command-line runner's replies, read by the program that runs it
  ["src/headless/headless_request.cpp", "command-line replies"],
  ["src/headless/headless_request.h", "command-line replies"],
]);

const messages = nativeLiterals().filter(
  (literal) => isMessage(literal.text) && !notForTheInterface.has(literal.file),
);

// The pieces a key is written in around its placeholders: a native text that is put together
// ("Sunucu HTTP " + status + " döndürdü. …") is covered by the key whose pieces it is.
const pieces = (key: string) => key.split(new RegExp(placeholder.source));

function keyFor(literal: SourceLiteral): string | undefined {
  if (englishTable.has(literal.text)) return literal.text;
  return [...englishTable.keys()].find(
    (key) => pieces(key).length > 1 && pieces(key).includes(literal.text),
  );
}

// The key with each placeholder filled by a system reason, as the native side sends it.
const sent = (key: string) => key.replace(new RegExp(placeholder.source, "g"), "disk I/O error");

const where = (literal: SourceLiteral) => `${literal.file}:${literal.line} ${literal.text}`;

describe("the native side's messages", () => {
  it("are found in the sources: messages of every module, put-together ones included", () => {
    const files = new Set(messages.map((literal) => literal.file.split("/")[1]));
    expect([...files].sort()).toEqual([
      "app",
      "engine",
      "history",
      "importer",
      "shell",
      "storage",
      "uploads",
      "vault",
    ]);
    expect(messages.map((literal) => literal.text)).toEqual(
      expect.arrayContaining([
        "Oturum kilitli.",
        "Proje okunamadı: ",
        " Geçmiş kaydedilemedi: ",
        "[TLS] Güvenli bağlantı doğrulanamadı. Sertifika ve sistem güven deposunu kontrol edin.",
      ]),
    );
    const excluded = nativeLiterals().filter((literal) => notForTheInterface.has(literal.file));
    const stillThere = new Set(excluded.filter((l) => isMessage(l.text)).map((l) => l.file));
    expect([...stillThere].sort()).toEqual([...notForTheInterface.keys()].sort());
  });

  it("each have a text of the dictionary, whole or as the fixed part of one", () => {
    expect(messages.filter((literal) => keyFor(literal) === undefined).map(where)).toEqual([]);
  });

  it("each read in English, with no Turkish left, once sent with their details", () => {
    setInterfaceLanguage("en");
    const untranslated = messages.filter((literal) => {
      const shown = translateMessage(sent(keyFor(literal) ?? literal.text));
      return turkishLetter.test(shown) || shown === sent(literal.text);
    });
    expect(untranslated.map(where)).toEqual([]);
  });
});

describe("translateMessage", () => {
  it.each<[string, string, string]>([
    ["a native message", "Oturum kilitli.", "The session is locked."],
    [
      "a detail appended",
      "Proje okunamadı: Permission denied",
      "Could not read the project: Permission denied",
    ],
    [
      "a detail put inside",
      "Sunucu HTTP 404 döndürdü. Doğrudan erişilebilen bir dosya adresi kullanın; oturum açma gerektiren paylaşım bağlantıları desteklenmiyor.",
      "The server returned HTTP 404. Use a directly accessible file address; share links that require signing in are not supported.",
    ],
    [
      "messages inside a message",
      "[CONNECTION] Sunucuya bağlanılamadı. Adres, port ve servisin çalıştığını kontrol edin. Geçmiş kaydedilemedi: Geçmiş açılamadı: disk I/O error",
      "[CONNECTION] Could not connect to the server. Check the address, the port and that the service is running. Could not save history: Could not open history: disk I/O error",
    ],
    [
      "a message with a path as its detail, inside another",
      "Proje okunamadı: /dev/null normal bir dosya değil (aygıt, FIFO ya da soket); proje dosyaları normal dosya olmalı.",
      "Could not read the project: /dev/null is not a regular file (a device, FIFO or socket); project files must be regular files.",
    ],
    [
      "a refused backup, what is wrong with it inside",
      "Yedek dosyası /data/workspace.backup.json yazılamıyor: Var olmayan bir klasöre bağlanıyor: /media/sync/api. Proje dosyası değiştirilmedi.",
      "The backup file /data/workspace.backup.json cannot be written: It links into a folder that does not exist: /media/sync/api. The project file was not changed.",
    ],
    [
      "an import refused by the credential store",
      composeMessage("Koleksiyon eklenmedi: {0}", ["Sistem güvenli deposuna erişilemedi."]),
      "Collection not added: Could not reach the system credential store.",
    ],
    [
      "an interface text already in English",
      "No keyring is set up on this system. Create one to store secret values.",
      "No keyring is set up on this system. Create one to store secret values.",
    ],
    ["a system reason", "database is locked", "database is locked"],
    ["a text like a key of placeholders alone", "a: b", "a: b"],
  ])("shows %s in English", (_, message, english) => {
    setInterfaceLanguage("en");
    expect(translateMessage(message)).toBe(english);
  });

  it("shows a message kept in its source form in the language of the moment", () => {
    const message = composeMessage("Koleksiyon eklenmedi: {0}", [
      "Bu sistemde kurulu bir anahtarlık yok. Gizli değerleri saklamak için bir anahtarlık oluşturun.",
    ]);
    setInterfaceLanguage("en");
    expect(translateMessage(message)).toBe(
      "Collection not added: No keyring is set up on this system. Create one to store secret values.",
    );
    setInterfaceLanguage("tr");
    expect(translateMessage(message)).toBe(message);
    expect(translateMessage("Could not reach the system credential store.")).toBe(
      "Sistem güvenli deposuna erişilemedi.",
    );
  });
});
