/*
 * Gives each failure of an exchange its user text, in Turkish. message picks the text with one
 * switch, and with_detail joins the caller's detail to the header and body-read texts, which end
 * in a colon for it. The other cases ignore detail.
 */
#include "engine/messages.h"

namespace engine {
namespace {

std::string with_detail(std::string_view text, std::string_view detail) {
  return std::string(text) + std::string(detail);
}

}  // namespace

std::string message(Failure failure, std::string_view detail) {
  switch (failure) {
    case Failure::TimeoutOutOfRange:
      // The bounds are written out here instead of being taken from limits.h, so a change of a
      // limit there must be repeated in its text; the same goes for the 20 MB texts below.
      return "Zaman aşımı 1–300 saniye olmalı.";
    case Failure::InvalidUrl:
      return "Geçersiz URL.";
    case Failure::UnsupportedScheme:
      return "Yalnızca HTTP/HTTPS desteklenir.";
    case Failure::CredentialsInUrl:
      return "URL içine kullanıcı bilgisi eklemeyin; Authorization header'ını kullanın.";
    case Failure::InvalidMethod:
      return "Geçersiz HTTP metodu.";
    case Failure::PoolLocked:
      return "HTTP havuzu kilitli.";
    case Failure::ClientNotBuilt:
      return "HTTP istemcisi oluşturulamadı.";
    case Failure::InvalidHeaderName:
      // With detail "X A" the text ends in ": X A"; with the default empty detail it stops after
      // the colon.
      return with_detail("Geçersiz header adı: ", detail);
    case Failure::InvalidHeaderValue:
      return with_detail("Geçersiz header değeri: ", detail);
    case Failure::BodyTooLarge:
      return "İstek gövdesi 20 MB sınırını aşıyor.";
    case Failure::FileNotChosen:
      return "Yüklenecek dosya seçilmedi.";
    case Failure::FileNotFound:
      return "Dosya bulunamadı.";
    case Failure::FileNotAllowed:
      return "Dosya erişimini onaylamak için dosyayı bu uygulama oturumunda yeniden seçin.";
    case Failure::UploadTotalTooLarge:
      return "Toplam yükleme boyutu 20 MB sınırını aşıyor.";
    case Failure::FileUnreadable:
      return "Dosya okunamadı.";
    case Failure::FileInfoUnreadable:
      return "Dosya bilgisi okunamadı.";
    case Failure::FileTooLargeOrNotRegular:
      return "Dosya 20 MB sınırını aşıyor veya normal dosya değil.";
    case Failure::FileGrewTooLarge:
      return "Dosya 20 MB sınırını aşıyor.";
    case Failure::BodyReadFailed:
      return with_detail("Yanıt okunamadı: ", detail);
    case Failure::Timeout:
      return "[TIMEOUT] İstek zaman aşımına uğradı.";
    case Failure::Tls:
      return "[TLS] Güvenli bağlantı doğrulanamadı. Sertifika ve sistem güven deposunu kontrol "
             "edin.";
    case Failure::Dns:
      return "[DNS] Sunucu adı çözümlenemedi. Alan adını ve DNS ayarlarını kontrol edin.";
    case Failure::Connection:
      return "[CONNECTION] Sunucuya bağlanılamadı. Adres, port ve servisin çalıştığını kontrol "
             "edin.";
    case Failure::Network:
      return "[NETWORK] İstek gönderilemedi. Bağlantıyı ve sunucu yanıtını kontrol edin.";
  }
  // Reached only when failure holds a value that is no enumerator, such as one made by a cast; the
  // text is then empty.
  return {};
}

}  // namespace engine
