// The texts an import download ends with when it fails, shown to the user as they are.
#pragma once

#include <string>

namespace importer {

inline constexpr const char* kInvalidAddress = "Geçerli bir HTTP/HTTPS adresi girin.";
inline constexpr const char* kUnsupportedScheme = "Yalnızca HTTP ve HTTPS adresleri desteklenir.";
inline constexpr const char* kCredentialsInAddress =
    "Kullanıcı adı veya şifre içeren adresler desteklenmiyor.";
inline constexpr const char* kNotStarted = "İndirme başlatılamadı.";
inline constexpr const char* kTimedOut = "İndirme zaman aşımına uğradı.";
inline constexpr const char* kUnreachable =
    "Adres açılamadı. Bağlantıyı ve HTTPS sertifikasını kontrol edin.";
inline constexpr const char* kTooLarge = "Dosya 20 MB içe aktarma sınırını aşıyor.";
inline constexpr const char* kNotCompleted = "İndirme tamamlanamadı; tekrar deneyin.";
inline constexpr const char* kNotUtf8 =
    "Dosya UTF-8 metin değil. JSON veya YAML dosyasının doğrudan adresini kullanın.";
inline constexpr const char* kBlank = "Adres boş bir dosya döndürdü.";
inline constexpr const char* kWebPage =
    "Adres bir web sayfası döndürdü. Dokümantasyon veya paylaşım sayfası yerine dosyanın ham "
    "(raw) JSON/YAML adresini kullanın.";

// An answer outside 200 to 299, naming its status.
std::string status_message(long status);

}  // namespace importer
