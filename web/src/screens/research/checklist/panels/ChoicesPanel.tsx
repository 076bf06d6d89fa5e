// The heading text of the panel, then the pathway, the issuing country and the authentication.
import { useLocale } from "../../../../frame/locale";
import { authRegimeChoices, issuingCountryChoices, pathwayChoices } from "../model";
import type { CitizenshipChecklistState } from "../useCitizenshipChecklist";
import { ChoiceList } from "./ChoiceList";

export function ChoicesPanel({ checklist }: { checklist: CitizenshipChecklistState }) {
  const { t } = useLocale();
  const { choices, busy } = checklist;
  return (
    <>
      <p className="text-sm">
        {t("citizenship.ledeStart")}
        <strong>{t("citizenship.ledeBold")}</strong>
        {t("citizenship.ledeEnd")}
      </p>
      <div className="flex flex-wrap gap-3">
        <ChoiceList
          id="citizenship-pathway"
          label={t("citizenship.pathway")}
          value={choices.pathway}
          choices={pathwayChoices()}
          disabled={busy}
          onChoose={checklist.choosePathway}
        />
        <ChoiceList
          id="citizenship-country"
          label={t("citizenship.issuingCountry")}
          value={choices.authCountry}
          choices={issuingCountryChoices()}
          disabled={busy}
          onChoose={checklist.chooseIssuingCountry}
        />
        <ChoiceList
          id="citizenship-auth"
          label={t("citizenship.authentication")}
          value={choices.authRegime}
          choices={authRegimeChoices()}
          disabled={busy}
          onChoose={checklist.chooseAuthRegime}
        />
      </div>
      <p className="text-sm text-(color:--ovix-muted)">{t("citizenship.authHint")}</p>
    </>
  );
}
