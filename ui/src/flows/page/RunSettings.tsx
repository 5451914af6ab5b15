// The collapsible run settings of a flow: description, failure policy, variable scope and one
// environment choice per collection its steps use.
import type { FailurePolicy, Flow, VariableScope } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import { cutAtCodePoint } from "../../core/textCut";
import type { Collection } from "../../core/workspace";
import { maxDescriptionLength } from "./flowListEdits";
import { shownEnvironment, usedCollections, withEnvironment } from "./stepEdits";

export interface RunSettingsProps {
  flow: Flow;
  collections: readonly Collection[];
  running: boolean;
  onEdit(update: (flow: Flow) => Flow): void;
}

export function RunSettings({ flow, collections, running, onEdit }: RunSettingsProps) {
  const set = (change: Partial<Flow>) => onEdit((current) => ({ ...current, ...change }));
  return (
    <details className="flow-run-settings">
      <summary>{translate("Çalıştırma ayarları")}</summary>
      <fieldset disabled={running}>
        <label>
          {translate("Akış açıklaması")}
          <textarea
            value={flow.description}
            maxLength={maxDescriptionLength}
            placeholder={translate("Bu akış neyi doğruluyor?")}
            onChange={(event) =>
              set({ description: cutAtCodePoint(event.target.value, maxDescriptionLength) })
            }
          />
        </label>
        <label>
          {translate("Hata olursa")}
          <select
            aria-label={translate("Akış hata davranışı")}
            value={flow.failurePolicy}
            onChange={(event) => set({ failurePolicy: event.target.value as FailurePolicy })}
          >
            <option value="stop">{translate("Durdur")}</option>
            <option value="continue">{translate("Devam et")}</option>
          </select>
        </label>
        <label>
          {translate("Değişken atamaları")}
          <select
            aria-label={translate("Akış değişken kapsamı")}
            value={flow.variableScope ?? "persist"}
            onChange={(event) => set({ variableScope: event.target.value as VariableScope })}
          >
            <option value="run">{translate("Yalnızca bu çalıştırmada")}</option>
            <option value="persist">{translate("Ortam / koleksiyona kaydet")}</option>
          </select>
        </label>
        {usedCollections(flow, collections).map((collection) => (
          <label key={collection.id}>
            {collection.name}
            {translate(" ortamı")}
            <select
              aria-label={translate("{0} akış ortamı", [collection.name])}
              value={shownEnvironment(flow, collection)}
              onChange={(event) =>
                onEdit((current) => withEnvironment(current, collection.id, event.target.value))
              }
            >
              <option value="">{translate("Varsayılan ortam")}</option>
              {(collection.environments ?? []).map((environment) => (
                <option key={environment.id} value={environment.id}>
                  {environment.name}
                </option>
              ))}
            </select>
          </label>
        ))}
      </fieldset>
    </details>
  );
}
