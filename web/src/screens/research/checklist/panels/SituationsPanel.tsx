// "Special situations (optional)": the 44 flags by group, with the Minor Issue sub-group (its
// birth-country list and tips) while "Minor Issue" is ticked.
import { Fragment } from "react";
import { useLocale } from "../../../../frame/locale";
import type { ChecklistFlag } from "../../../../engine/checklistFlags";
import { Collapsible } from "../../../../ui/Controls";
import { FLAG_GROUPS, flagLabel, foreignTitleChoices, foreignTitleTip, groupTitle, MINOR_ISSUE_FLAGS } from "../model";
import type { CitizenshipChecklistState } from "../useCitizenshipChecklist";
import { ChoiceList } from "./ChoiceList";

function FlagBox({ flag, checklist }: { flag: ChecklistFlag; checklist: CitizenshipChecklistState }) {
  return (
    <label className="flex items-start gap-2 text-sm">
      <input
        type="checkbox"
        className="checkbox checkbox-sm mt-0.5 shrink-0"
        name={flag}
        checked={checklist.choices.flags[flag] === true}
        disabled={checklist.busy}
        onChange={(e) => checklist.tickFlag(flag, e.target.checked)}
      />
      <span className="min-w-0">{flagLabel(flag)}</span>
    </label>
  );
}

function MinorIssueGroup({ checklist }: { checklist: CitizenshipChecklistState }) {
  const { t } = useLocale();
  const tip = foreignTitleTip(checklist.choices.foreignTitle);
  return (
    <div className="ml-6 flex flex-col gap-2 border-l border-(--ovix-line) pl-3" data-ovix-minor-issue>
      <p className="text-sm text-(color:--ovix-muted)">{t("citizenship.minorHint")}</p>
      <ChoiceList
        id="citizenship-foreign-title"
        label={t("citizenship.birthCountry")}
        value={checklist.choices.foreignTitle}
        choices={foreignTitleChoices()}
        disabled={checklist.busy}
        onChoose={checklist.chooseForeignTitle}
      />
      {MINOR_ISSUE_FLAGS.map((flag) => (
        <FlagBox key={flag} flag={flag} checklist={checklist} />
      ))}
      {tip !== null && (
        <p className="text-sm" data-ovix-tip>
          {tip}
        </p>
      )}
    </div>
  );
}

export function SituationsPanel({ checklist }: { checklist: CitizenshipChecklistState }) {
  const { t } = useLocale();
  const minorIssue = checklist.choices.flags.flagMinorIssue === true;
  return (
    <Collapsible
      summary={
        <>
          {t("citizenship.special")} <span className="font-normal text-(color:--ovix-muted)">{t("citizenship.specialAside")}</span>
        </>
      }
      open={checklist.choices.specialOpen}
      onToggle={checklist.openSpecial}
      data-ovix-special=""
    >
      <p className="text-sm">{t("citizenship.specialLegend")}</p>
      {FLAG_GROUPS.map((group) => (
        <fieldset key={group.id} className="flex flex-col gap-1.5" data-ovix-flag-group={group.id}>
          <legend className="mb-1 text-sm font-semibold">{groupTitle(group)}</legend>
          {group.flags.map((flag, index) => (
            <Fragment key={flag}>
              {index === group.minorIssueAt && minorIssue && <MinorIssueGroup checklist={checklist} />}
              <FlagBox flag={flag} checklist={checklist} />
            </Fragment>
          ))}
        </fieldset>
      ))}
    </Collapsible>
  );
}
