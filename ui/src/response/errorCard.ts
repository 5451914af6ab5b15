// The title and hint of the card shown for a failed send, chosen from the error text.
import { translate } from "../core/i18n";

export type ErrorKind = "dns" | "certificate" | "timeout" | "connection" | "cancelled" | "other";

export interface ErrorCardText {
  kind: ErrorKind;
  title: string;
  hint: string;
}

const cancellationMessage = "İstek iptal edildi.";

// Tried in order; the first that matches the lower-cased message wins.
const rows: readonly { kind: ErrorKind; matches: (lower: string) => boolean }[] = [
  { kind: "dns", matches: (lower) => lower.includes("[dns]") },
  {
    kind: "certificate",
    matches: (lower) => lower.includes("[tls]") || lower.includes("certificate"),
  },
  {
    kind: "timeout",
    matches: (lower) => lower.includes("[timeout]") || lower.includes("zaman aşımı"),
  },
  { kind: "connection", matches: (lower) => lower.includes("[connection]") },
  {
    kind: "cancelled",
    matches: (lower) =>
      lower.includes("iptal") || lower === translate(cancellationMessage).toLowerCase(),
  },
];

const texts: Readonly<Record<ErrorKind, { title: string; hint: string }>> = {
  dns: {
    title: "Sunucu adı bulunamadı",
    hint: "Alan adını kontrol edin. Yerel .test adreslerinde geliştirme servisinin ve DNS çözümlemesinin çalıştığından emin olun.",
  },
  certificate: {
    title: "Sertifika doğrulanamadı",
    hint: "Sunucu sertifikasının geçerli olduğunu ve gerekli yerel CA sertifikasının sistem güven deposuna eklendiğini kontrol edin.",
  },
  timeout: {
    title: "Sunucu zamanında yanıt vermedi",
    hint: "Servisin durumunu kontrol edin. Gerekirse istek ayarlarındaki zaman aşımını artırın.",
  },
  connection: {
    title: "Bağlantı kurulamadı",
    hint: "Adres ve portu kontrol edin; hedef servisin çalıştığından ve VPN/proxy bağlantısının doğru olduğundan emin olun.",
  },
  cancelled: {
    title: "İstek durduruldu",
    hint: "Sonraki adımlar gönderilmedi. Sunucuya ulaşmış bir işlem iptalle geri alınmaz.",
  },
  other: {
    title: "İstek tamamlanamadı",
    hint: "İstek URL’sini, header ve değişken değerlerini kontrol edin.",
  },
};

// The title and hint keys of the card, untranslated.
export function errorCardText(message: string): ErrorCardText {
  const lower = message.toLowerCase();
  const kind = rows.find((row) => row.matches(lower))?.kind ?? "other";
  return { kind, ...texts[kind] };
}
