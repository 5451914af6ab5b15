import { AutocompleteInput } from "../components/completion/AutocompleteInput";
import type {
  DynamicValue,
  DateFormat,
  DigestEncoding,
  UuidVersion,
} from "../core/dynamicValueRecord";
import { translate } from "../core/i18n";
import { uuidVersionLabels } from "./dynamicValueDraft";
import { digestAlgorithmLabels, randomCharsets } from "./generators";
import { uuidNamespaces } from "./uuids";

export interface DraftFieldsProps {
  draft: DynamicValue;
  edit(patch: Partial<DynamicValue>): void;
}

interface Choice {
  value: string;
  label: string;
}

function Select(props: {
  label: string;
  value: string;
  choices: readonly Choice[];
  onValue(value: string): void;
}) {
  return (
    <label className="form-label">
      {props.label}
      <select
        aria-label={props.label}
        value={props.value}
        onChange={(event) => props.onValue(event.target.value)}
      >
        {props.choices.map((choice) => (
          <option key={choice.value} value={choice.value}>
            {choice.label}
          </option>
        ))}
      </select>
    </label>
  );
}

// A field whose text may hold {{references}}; `label` names it on screen and for assistive use.
export function ReferenceField(props: {
  label: string;
  value: string;
  onValue(value: string): void;
}) {
  return (
    <label className="form-label">
      {props.label}
      <AutocompleteInput
        aria-label={props.label}
        value={props.value}
        onChange={(event) => props.onValue(event.target.value)}
      />
    </label>
  );
}

const hint = (text: string) => <p className="hint">{text}</p>;

function DigestFields({ draft, edit }: DraftFieldsProps) {
  const algorithms = Object.entries(digestAlgorithmLabels).map(([value, label]) => ({
    value,
    label,
  }));
  const encodings = [
    { value: "hex", label: translate("Hex · küçük harf") },
    { value: "hex-upper", label: translate("Hex · büyük harf") },
    { value: "base64", label: "Base64" },
    { value: "base64url", label: "Base64 URL" },
  ];
  return (
    <div className="dynamic-pair">
      <Select
        label={translate("Algoritma")}
        value={draft.algorithm ?? ""}
        choices={algorithms}
        onValue={(algorithm) => edit({ algorithm: algorithm as DynamicValue["algorithm"] })}
      />
      <Select
        label={translate("Çıktı")}
        value={draft.encoding ?? ""}
        choices={encodings}
        onValue={(encoding) => edit({ encoding: encoding as DigestEncoding })}
      />
    </div>
  );
}

function RandomFields({ draft, edit }: DraftFieldsProps) {
  const charsets: Choice[] = [
    { value: "alphanumeric", label: translate("Harfler ve rakamlar") },
    { value: "letters", label: translate("Harfler") },
    { value: "lowercase", label: translate("Küçük harfler") },
    { value: "uppercase", label: translate("Büyük harfler") },
    { value: "digits", label: translate("Rakamlar") },
    { value: "hex", label: "Hex" },
    { value: "custom", label: translate("Özel karakter kümesi") },
  ];
  const charset = draft.randomCharset ?? "alphanumeric";
  return (
    <>
      <div className="dynamic-pair">
        <label className="form-label">
          {translate("Uzunluk")}
          <input
            aria-label={translate("Uzunluk")}
            type="number"
            min={1}
            max={4096}
            value={draft.randomLength ?? 32}
            onChange={(event) => {
              const length = event.target.valueAsNumber;
              edit({ randomLength: Number.isFinite(length) ? length : 0 });
            }}
          />
        </label>
        <Select
          label={translate("Karakter kümesi")}
          value={Object.hasOwn(randomCharsets, charset) || charset === "custom" ? charset : ""}
          choices={charsets}
          onValue={(randomCharset) => edit({ randomCharset })}
        />
      </div>
      {charset === "custom" && (
        <label className="form-label">
          {translate("Özel karakterler")}
          <input
            aria-label={translate("Özel karakterler")}
            value={draft.customAlphabet ?? ""}
            onChange={(event) => edit({ customAlphabet: event.target.value })}
          />
        </label>
      )}
      {hint(
        translate(
          "Uzunluk prefix/suffix hariçtir (1–4096 karakter). Kriptografik rastgelelik kullanılır. Özel küme 2–256 farklı karakter içermelidir.",
        ),
      )}
    </>
  );
}

function NamespaceFields({ draft, edit }: DraftFieldsProps) {
  const namespace = draft.uuidNamespace ?? uuidNamespaces.DNS;
  const named = Object.entries(uuidNamespaces).find(([, id]) => id === namespace)?.[0];
  const choices = [
    ...Object.keys(uuidNamespaces).map((name) => ({ value: name, label: name })),
    { value: "custom", label: translate("Özel namespace") },
  ];
  return (
    <>
      <Select
        label={translate("Namespace seç")}
        value={named ?? "custom"}
        choices={choices}
        onValue={(choice) =>
          edit({ uuidNamespace: uuidNamespaces[choice as keyof typeof uuidNamespaces] ?? "" })
        }
      />
      <ReferenceField
        label="Namespace UUID"
        value={namespace}
        onValue={(uuidNamespace) => edit({ uuidNamespace })}
      />
      {hint(
        translate(
          "v3/v5 aynı ad ve namespace ile her zaman aynı UUID’yi üretir. Aşağıdaki metin ad olarak kullanılır.",
        ),
      )}
    </>
  );
}

function DceFields({ draft, edit }: DraftFieldsProps) {
  const domains = [
    { value: "0", label: "Person · 0" },
    { value: "1", label: "Group · 1" },
    { value: "2", label: "Organization · 2" },
  ];
  return (
    <>
      <div className="dynamic-pair">
        <Select
          label="DCE domain"
          value={String(draft.uuidDomain ?? 0)}
          choices={domains}
          onValue={(domain) => edit({ uuidDomain: Number(domain) })}
        />
        <ReferenceField
          label={translate("Yerel kimlik (0–4294967295)")}
          value={draft.uuidLocalId ?? "0"}
          onValue={(uuidLocalId) => edit({ uuidLocalId })}
        />
      </div>
      {hint(
        translate("v2 eski DCE sistemleri içindir; her çağrıda benzersizlik garantisi vermez."),
      )}
    </>
  );
}

function UuidFields(props: DraftFieldsProps) {
  const { draft, edit } = props;
  const version = draft.uuidVersion ?? 4;
  const versions = uuidVersionLabels().map(([value, label]) => ({ value: String(value), label }));
  return (
    <>
      <Select
        label={translate("UUID sürümü")}
        value={String(version)}
        choices={versions}
        onValue={(text) =>
          edit({
            uuidVersion: text === "nil" || text === "max" ? text : (Number(text) as UuidVersion),
          })
        }
      />
      {(version === 3 || version === 5) && <NamespaceFields {...props} />}
      {version === 2 && <DceFields {...props} />}
      {version === 8 && (
        <>
          <ReferenceField
            label={translate("Özel veri (32 hex, isteğe bağlı)")}
            value={draft.uuidPayload ?? ""}
            onValue={(uuidPayload) => edit({ uuidPayload })}
          />
          {hint(
            translate(
              "Boşsa rastgele veri üretilir. Özel profilde sürüm ve variant bitleri ayarlanır; kalan 122 bit korunur. Sabit veri aynı sonucu üretir.",
            ),
          )}
        </>
      )}
      {(version === "nil" || version === "max") &&
        hint(translate("Bu seçenek sabit bir UUID üretir."))}
    </>
  );
}

function IntegerFields({ draft, edit }: DraftFieldsProps) {
  return (
    <>
      <div className="dynamic-pair">
        <ReferenceField
          label={translate("En küçük değer")}
          value={draft.integerMin ?? "0"}
          onValue={(integerMin) => edit({ integerMin })}
        />
        <ReferenceField
          label={translate("En büyük değer")}
          value={draft.integerMax ?? "1000000"}
          onValue={(integerMax) => edit({ integerMax })}
        />
      </div>
      {hint(
        translate(
          "Sınırlar dahildir. Güvenli tam sayı aralığı: −9007199254740991 … 9007199254740991.",
        ),
      )}
    </>
  );
}

const dateFormatChoices = (): Choice[] => [
  { value: "iso", label: "ISO 8601 · UTC" },
  { value: "unix", label: translate("Unix · saniye") },
  { value: "unix-ms", label: translate("Unix · milisaniye") },
  { value: "date", label: translate("Tarih · UTC") },
  { value: "time", label: translate("Saat · UTC") },
];

// The settings of the draft's method.
export function DynamicValueMethodFields(props: DraftFieldsProps) {
  switch (props.draft.method) {
    case "hash":
    case "hmac":
      return <DigestFields {...props} />;
    case "random":
      return <RandomFields {...props} />;
    case "uuid":
      return <UuidFields {...props} />;
    case "integer":
      return <IntegerFields {...props} />;
    case "datetime":
      return (
        <Select
          label={translate("Tarih / zaman biçimi")}
          value={props.draft.dateFormat ?? "iso"}
          choices={dateFormatChoices()}
          onValue={(dateFormat) => props.edit({ dateFormat: dateFormat as DateFormat })}
        />
      );
    default:
      return null;
  }
}
