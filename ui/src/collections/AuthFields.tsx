import { AutocompleteInput } from "../components/completion/AutocompleteInput";
import { translate } from "../core/i18n";
import type { Auth, AuthType } from "../core/workspace";
import { hasStoredSecret, secretFields, type FormField } from "./authForm";

type TextField = Exclude<FormField, "type" | "location">;

interface FieldShape {
  field: TextField;
  label: string;
  password?: boolean;
}

const fieldsByType: Readonly<Record<AuthType, readonly FieldShape[]>> = {
  inherit: [],
  none: [],
  basic: [
    { field: "username", label: "Kullanıcı adı" },
    { field: "password", label: "Parola", password: true },
  ],
  bearer: [{ field: "token", label: "Bearer token", password: true }],
  apikey: [
    { field: "key", label: "API key adı" },
    { field: "value", label: "API key değeri", password: true },
  ],
};

function placeholder(form: Auth, shape: FieldShape): string {
  const secret = (secretFields[form.type] as readonly string[]).includes(shape.field);
  if (secret && hasStoredSecret(form)) return translate("Kayıtlı · değiştirmek için girin");
  return shape.field === "token" ? "{{token}}" : translate(shape.label);
}

export interface AuthFieldsProps {
  form: Auth;
  onEdit(field: FormField, value: string): void;
}

// The fields of the form's type; a field held in the credential store shows empty.
export function AuthFields({ form, onEdit }: AuthFieldsProps) {
  return (
    <>
      {fieldsByType[form.type].map((shape) => (
        <label key={shape.field} className="form-label">
          {translate(shape.label)}
          <AutocompleteInput
            type={shape.password ? "password" : "text"}
            aria-label={translate(shape.label)}
            placeholder={placeholder(form, shape)}
            value={form[shape.field] ?? ""}
            onChange={(event) => onEdit(shape.field, event.target.value)}
          />
        </label>
      ))}
      {form.type === "apikey" && (
        <label className="form-label">
          {translate("Konum")}
          <select
            aria-label={translate("Konum")}
            value={form.location ?? "header"}
            onChange={(event) => onEdit("location", event.target.value)}
          >
            <option value="header">Header</option>
            <option value="query">{translate("Query parametresi")}</option>
          </select>
        </label>
      )}
    </>
  );
}
