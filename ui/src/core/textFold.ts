// The form in which search text is compared: compatibility-decomposed, without combining marks,
// lower-cased by the Turkish rules and with every dotless "ı" turned into "i". Both "I" and "İ"
// then end as "i", so "ID", "İd" and "id" match whatever the system's locale is, and "ş" matches
// "s" as well as "ş".
const combiningMarks = /\p{M}/gu;

export function foldText(text: string): string {
  return text
    .normalize("NFKD")
    .replace(combiningMarks, "")
    .toLocaleLowerCase("tr")
    .replaceAll("ı", "i");
}
