import { describe, expect, it } from "vitest";
import { englishTable, turkishTable } from "../src/core/dictionary";
import { englishToKey } from "../src/core/i18n";

const keys = [...englishTable.keys()];
const englishKeys = ["Personal workspace", "LOCAL", "Request headers"];

const placeholders = (text: string) =>
  [...text.matchAll(/\{([0-9]+|[A-Za-z_][A-Za-z0-9_]*)\}/g)].map((match) => match[1]).sort();

// Rows count from 1, as the table is numbered.
const row = (n: number) => keys[n - 1];

describe("the two tables", () => {
  it("hold the same keys in the same order, the 935 rows of the full table first", () => {
    expect(keys.length).toBeGreaterThan(935);
    expect([...turkishTable.keys()]).toEqual(keys);
  });

  it.each<[number, string]>([
    [1, "İlk isteğim"],
    [2, "Çalışma alanım"],
    [3, "Değer"],
    [10, "Satır ekle"],
    [11, "Kaydedildi"],
    [140, "olarak kullanın."],
    [141, "Henüz atama yok. Bir JSON yanıtındaki alanı koleksiyon değişkenine bağlayın."],
    [171, "Hazırlanıyor Unreleased"],
    [287, "Hazır"],
    [395, "İstek adımı ekle; beklentilerini ve breakpoint’lerini belirle."],
    [668, "İstek iptal edildi."],
    [707, "Dosyada aktarılabilir HTTP isteği bulunamadı."],
    [769, "Bu klasör adı zaten var."],
    [770, "Personal workspace"],
    [829, "Veriler"],
    [830, " Satır ekle"],
    [904, " Ortam ekle"],
    [905, "Uygulama dili"],
    [935, "İşleniyor…"],
    [936, "Koleksiyon {0}"],
  ])("row %i is %j", (n, key) => {
    expect(row(n)).toBe(key);
  });

  it("keep texts told by their role exactly, line breaks and quotes included", () => {
    expect(row(240)).toBe('[aria-label="Birleştirilecek metin"]');
    expect(row(299)).toBe('[aria-label="Akış adı"]');
    expect(row(618)).toBe("\n\n// Gövde yok");
    expect(row(619)).toBe("\n\n// Gövde\n");
  });
});

describe("the Turkish table", () => {
  it("gives the three English keys their Turkish texts and every other key itself", () => {
    expect(englishKeys.map((key) => turkishTable.get(key))).toEqual([
      "Kişisel çalışma alanı",
      "YEREL",
      "İstek başlıkları",
    ]);
    const changed = keys.filter((key) => turkishTable.get(key) !== key);
    expect(changed).toEqual(englishKeys);
  });
});

describe("the English table", () => {
  it("maps only four Turkish keys and the three English keys to themselves", () => {
    const unchanged = keys.filter((key) => englishTable.get(key) === key);
    expect(unchanged).toEqual(["{0} {1}", "{0}{1}", "{0}: {1}", ...englishKeys, "Boolean"]);
  });

  it.each<[string, string]>([
    ["Akışlar / Flows", "Flows"],
    [" ve alt klasörler", " and subfolders"],
    [", klasörler ve ortamlar", ", folders and environments"],
    [
      "{{{0}}} atandı; sonraki başarılı yanıtlarda otomatik güncellenecek.",
      "{{{0}}} assigned; future successful responses will update it automatically.",
    ],
    ["Güncelleme indiriliyor · %{0}", "Downloading update · {0}%"],
    [
      "Geçerli JSON gerekli · {0}. karakter. Metniniz korunuyor.",
      "Valid JSON required · character {0}. Your text is preserved.",
    ],
    ['[aria-label="Birleştirilecek metin"]', '[aria-label="Text to combine"]'],
    ['[aria-label="Akış adı"]', '[aria-label="Flow name"]'],
    ["\n\n// Gövde\n", "\n\n// Body\n\n"],
    ["Hazırlanıyor Unreleased", "Preparing Unreleased"],
    ["Değer veya {{diğer_değişken}}", "Value or {{other_variable}}"],
    ["Satır ekle", "Add row"],
    [" Satır ekle", " Add row"],
    ["En fazla 5.000 istek içe aktarılabilir.", "Up to 5,000 requests can be imported."],
    ["En fazla 5.000 istek aktarılabilir.", "Up to 5,000 requests can be imported."],
    ["Dosya kaydedildi.", "File saved."],
    ["Koleksiyon {0}", "Collection {0}"],
    ["Bekliyor", "Pending"],
    ["Hata", "Error"],
  ])("gives %j the English text %j", (key, english) => {
    expect(englishTable.get(key)).toBe(english);
  });

  it("keeps the leading and trailing blanks of every key", () => {
    const edges = (text: string) => [text.startsWith(" "), text.endsWith(" ")];
    const differing = keys.filter(
      (key) => edges(key).join() !== edges(englishTable.get(key)!).join(),
    );
    expect(differing).toEqual([]);
  });

  it("names this system's appearance, keyring and keys, not another platform's", () => {
    const texts = keys.flatMap((key) => [key, englishTable.get(key)!]);
    const foreign = texts.filter((text) =>
      /macOS|Keychain|Credential Manager|Mac’|Mac's|⌘/.test(text),
    );
    expect(foreign).toEqual([]);
  });

  it("uses no letter that only Turkish has", () => {
    const turkish = keys.filter((key) => /[çğıİöşüÇĞÖŞÜ]/.test(englishTable.get(key)!));
    expect(turkish).toEqual([]);
  });
});

describe("placeholders", () => {
  // Example references in double braces, never filled: their names are the English example's.
  // ({{diğer_değişken}} has a non-ASCII name, so it is no placeholder in the key at all.)
  const exampleReferences = new Map([
    ["Değer veya {{diğer_değişken}}", ["other_variable"]],
    ["{{anahtar}}", ["key"]],
  ]);

  it("are the same in every English text as in its key", () => {
    const differing = keys.filter((key) => {
      const expected = exampleReferences.get(key) ?? placeholders(key);
      return placeholders(englishTable.get(key)!).join("\n") !== [...expected].sort().join("\n");
    });
    expect(differing).toEqual([]);
  });
});

describe("count choices", () => {
  const choices = (text: string) =>
    [...text.matchAll(/\{([0-9]+|[A-Za-z_][A-Za-z0-9_]*):([^{}]*)\}/g)].map(([, name, forms]) => ({
      name,
      categories: forms.split("|").map((form) => form.split("=")[0]),
    }));

  it("choose by a placeholder of their key, or by the count beside a key without one", () => {
    const wrong = keys.filter((key) => {
      const names = placeholders(key);
      return choices(englishTable.get(key)!).some(({ name }) =>
        names.length === 0 ? name !== "count" : !names.includes(name),
      );
    });
    expect(wrong).toEqual([]);
  });

  it("give an English form for one and for every other count, and none in Turkish", () => {
    const english = keys.flatMap((key) => choices(englishTable.get(key)!));
    expect(english.length).toBeGreaterThan(0);
    expect(english.filter(({ categories }) => categories.join() !== "one,other")).toEqual([]);
    expect(keys.filter((key) => choices(turkishTable.get(key)!).length > 0)).toEqual([]);
  });
});

describe("shared English texts", () => {
  const keysByEnglish = new Map<string, string[]>();
  for (const [key, english] of englishTable)
    keysByEnglish.set(english, [...(keysByEnglish.get(english) ?? []), key]);

  it("are exactly seven, each of two keys in table order", () => {
    const shared = [...keysByEnglish].filter(([, sharing]) => sharing.length > 1);
    expect(Object.fromEntries(shared)).toEqual({
      Flows: ["Akışlar / Flows", "Akışlar"],
      Cancel: ["İptal", "Vazgeç"],
      Run: ["Çalıştır", "Çalıştırma"],
      Continue: ["Devam", "Devam et"],
      "Outgoing request": ["Gönderilen istek", "Giden istek"],
      Type: ["Tür", "Türü"],
      "Up to 5,000 requests can be imported.": [
        "En fazla 5.000 istek içe aktarılabilir.",
        "En fazla 5.000 istek aktarılabilir.",
      ],
    });
  });

  it("lead back to the later key, and every other English text to its own key", () => {
    const wrong = [...keysByEnglish].filter(
      ([english, sharing]) => englishToKey.get(english) !== sharing.at(-1),
    );
    expect(wrong).toEqual([]);
    expect(englishToKey.size).toBe(keys.length - 7);
  });
});
