// The interface's texts in both languages. Each entry is a Turkish source text (the key the code
// passes to `translate`), its English text and, only for the few keys written in English, the
// Turkish text. Entries keep the order of the full table, which decides the shared English texts:
// walking the entries in order, a later key takes an English text over from an earlier one.
type Entry = readonly [key: string, english: string, turkish?: string];

const entries: readonly Entry[] = [
  // first-run workspace
  ["İlk isteğim", "My first request"],
  ["Çalışma alanım", "My workspace"],
  // application root
  ["Kaydedildi", "Saved"],
  [
    "{{{0}}} atandı; sonraki başarılı yanıtlarda otomatik güncellenecek.",
    "{{{0}}} assigned; future successful responses will update it automatically.",
  ],
  ["Dosya 20 MB sınırını aşıyor.", "File exceeds the 20 MB limit."],
  ["{0} istek içe aktarıldı", "Imported {0} requests"],
  ["Akışlar / Flows", "Flows"],
  ["Akışlar", "Flows"],
  ["Yeni istek", "New request"],
  ["Çalışma alanı", "Workspace"],
  ["Varsayılan ortam", "Default environment"],
  ["Ayarlar yükleniyor…", "Loading settings…"],
  ["Akışlar yükleniyor…", "Loading flows…"],
  ["İptal", "Cancel"],
  ["Masaüstü bağlantısı hazır", "Desktop connection ready"],
  ["Tarayıcı önizlemesi", "Browser preview"],
  // command wrappers
  [
    "Gerçek HTTP istekleri masaüstü uygulamasında gönderilir. Masaüstü uygulamasını açmak için make run komutunu çalıştırın. Tarayıcı önizlemesi yalnızca arayüz ve içe aktarma içindir.",
    "Real HTTP requests are sent by the desktop app. Run make run to open the desktop app. The browser preview is only for the interface and importing.",
  ],
  ["Geçerli bir HTTP/HTTPS adresi girin.", "Enter a valid HTTP/HTTPS URL."],
  ["Yalnızca HTTP ve HTTPS adresleri desteklenir.", "Only HTTP and HTTPS URLs are supported."],
  [
    "Kullanıcı adı veya şifre içeren adresler desteklenmiyor.",
    "URLs containing a username or password are not supported.",
  ],
  [
    "URL’den indirme masaüstü uygulamasında kullanılabilir. Tarayıcı önizlemesinde dosya veya metin içe aktarımını kullanın.",
    "Downloading from a URL is available in the desktop app. In the browser preview, import a file or text instead.",
  ],
  [
    "Güvenli sır saklama yalnızca masaüstünde kullanılabilir.",
    "Secure secret storage is available only in the desktop app.",
  ],
  [
    "Güvenli sır deposu masaüstünde kullanılabilir.",
    "The credential store is available in the desktop app.",
  ],
  ["Dosya yüklemek için masaüstü uygulamasını açın.", "Open the desktop app to upload files."],
  [
    "Tam binary yanıt mevcut değil; isteği yeniden gönderin.",
    "Full binary response unavailable; send the request again.",
  ],
  // Flows page
  ["Çalıştır", "Run"],
  ["Devam", "Continue"],
  ["Devam et", "Continue"],
  ["Çalıştırma", "Run"],
  // History page
  ["Gönderilen istek", "Outgoing request"],
  // JSON body editor
  ["Tür", "Type"],
  // Settings page
  ["Vazgeç", "Cancel"],
  // flow model
  ["Türü", "Type"],
  // request runner
  ["İstek iptal edildi.", "Request cancelled."],
  // request assembly
  ["Zaman aşımı 1–300 saniye olmalı.", "Timeout must be between 1 and 300 seconds."],
  // short labels
  ["Personal workspace", "Personal workspace", "Kişisel çalışma alanı"],
  ["LOCAL", "LOCAL", "YEREL"],
  ["Request headers", "Request headers", "İstek başlıkları"],
  ["Giden istek", "Outgoing request"],
  ["Ayarlar", "Settings"],
];

export const englishTable: ReadonlyMap<string, string> = new Map(
  entries.map(([key, english]) => [key, english]),
);

export const turkishTable: ReadonlyMap<string, string> = new Map(
  entries.map(([key, , turkish]) => [key, turkish ?? key]),
);
