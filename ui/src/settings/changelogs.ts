// The product's release history, one document per interface language, in the form the release
// notes view parses.
import type { Language } from "../core/i18n";

const turkish = `# Changelog

## [Unreleased]

## 1.9.0 - 2026-12-01

### Yenilikler
- Çalışma alanı yedeği: koleksiyonlar, akışlar ve ayarlar tek bir JSON dosyasına yedeklenir ve geri yüklenir.
- Ayarlar sayfasında sürüm notları ve arama.

### İyileştirmeler
- Büyük çalışma alanları daha hızlı kaydedilir.

## 1.8.0 - 2026-10-20

### Yenilikler
- Güncellemeler arka planda indirilir ve açık işlemler bitince kurulur.

### Hata düzeltmeleri
- Uzun yanıt gövdelerinde arama sonuçları doğru satıra kayar.

## 1.7.1 - 2026-09-02

### Hata düzeltmeleri
- \`{{değişken}}\` tamamlaması klasör değişkenlerini de gösterir.

## 1.7.0 - 2026-08-11

### Yenilikler
- Akışlarda adım testleri ve kesme noktaları.
- Akış raporları kaydedilir ve karşılaştırılır.

## 1.6.0 - 2026-06-30

### Yenilikler
- OpenAPI ve Swagger belgelerinden içe aktarma.

### İyileştirmeler
- İçe aktarma uyarıları tek listede toplanır.

## 1.5.1 - 2026-05-18

### Hata düzeltmeleri
- Postman koleksiyonlarında iç içe klasörler korunur.

## 1.5.0 - 2026-05-04

### Yenilikler
- Postman ve HAR dosyalarından içe aktarma.
- cURL komutunu yapıştırarak istek oluşturma.

## 1.4.0 - 2026-03-23

### Yenilikler
- Yanıttan değişken atama kuralları.

### İyileştirmeler
- JSON gövde düzenleyicisinde ağaç görünümü.

## 1.3.1 - 2026-02-16

### Hata düzeltmeleri
- Kilitli değişkenler geçmişte maskelenir.

## 1.3.0 - 2026-02-02

### Yenilikler
- Ortamlar ve klasör değişkenleri.
- Gizli değerler sistemin güvenli deposunda saklanabilir.

## 1.2.0 - 2025-12-15

### Yenilikler
- Komut paleti ve klavye kısayolları.

### İyileştirmeler
- Açık ve koyu tema, sistem görünümünü takip etme.

## 1.1.1 - 2025-11-10

### Hata düzeltmeleri
- Çok parçalı gövdelerde dosya adları doğru gönderilir.

## 1.1.0 - 2025-10-27

### Yenilikler
- Gönderim geçmişi ve geçmişten isteği yeniden açma.

## 1.0.1 - 2025-09-29

### Hata düzeltmeleri
- Uygulama kapanırken bekleyen değişiklikler kaydedilir.

## 1.0.0 - 2025-09-15

Tolvane’in ilk sürümü: API isteklerini oluşturmak, göndermek ve kaydetmek için yerel çalışma alanı.

### Yenilikler
- Koleksiyonlar, klasörler ve istekler.
- Kimlik doğrulama: Basic, Bearer ve API anahtarı.
`;

const english = `# Changelog

## [Unreleased]

## 1.9.0 - 2026-12-01

### Features
- Workspace backup: collections, flows and settings are backed up to one JSON file and restored from it.
- Release notes with search on the Settings page.

### Improvements
- Large workspaces save faster.

## 1.8.0 - 2026-10-20

### Features
- Updates download in the background and install once open operations finish.

### Fixes
- Search results in long response bodies scroll to the right line.

## 1.7.1 - 2026-09-02

### Fixes
- Variable completion also lists folder variables.

## 1.7.0 - 2026-08-11

### Features
- Step tests and breakpoints in flows.
- Flow reports are saved and compared.

## 1.6.0 - 2026-06-30

### Features
- Import from OpenAPI and Swagger documents.

### Improvements
- Import warnings are gathered in one list.

## 1.5.1 - 2026-05-18

### Fixes
- Nested folders of Postman collections are kept.

## 1.5.0 - 2026-05-04

### Features
- Import from Postman and HAR files.
- Create a request by pasting a cURL command.

## 1.4.0 - 2026-03-23

### Features
- Rules that set variables from responses.

### Improvements
- Tree view in the JSON body editor.

## 1.3.1 - 2026-02-16

### Fixes
- Locked variables are masked in the history.

## 1.3.0 - 2026-02-02

### Features
- Environments and folder variables.
- Secret values can be kept in the system's secure store.

## 1.2.0 - 2025-12-15

### Features
- Command palette and keyboard shortcuts.

### Improvements
- Light and dark themes, following the system appearance.

## 1.1.1 - 2025-11-10

### Fixes
- File names of multipart bodies are sent correctly.

## 1.1.0 - 2025-10-27

### Features
- Request history and reopening a request from it.

## 1.0.1 - 2025-09-29

### Fixes
- Pending changes are saved when the application closes.

## 1.0.0 - 2025-09-15

The first release of Tolvane: a local workspace to compose, send and record API requests.

### Features
- Collections, folders and requests.
- Authentication: Basic, Bearer and API key.
`;

export const changelogs: Readonly<Record<Language, string>> = { tr: turkish, en: english };
