// The citizenship checklist panel of the Find screen's "Advanced" area (composition only: state
// in useCitizenshipChecklist, what is shown in model.ts).
import { useLocale } from "../../../frame/locale";
import { Panel } from "../../../ui/Controls";
import type { FindShared } from "../findShared";
import { ActionsPanel } from "./panels/ActionsPanel";
import { ChoicesPanel } from "./panels/ChoicesPanel";
import { ResultPanel } from "./panels/ResultPanel";
import { SituationsPanel } from "./panels/SituationsPanel";
import { useCitizenshipChecklist } from "./useCitizenshipChecklist";

export function CitizenshipPanel({ shared }: { shared: FindShared }) {
  const { t } = useLocale();
  const checklist = useCitizenshipChecklist(shared);
  return (
    <Panel heading={t("citizenship.title")} data-ovix-checklist="">
      <ChoicesPanel checklist={checklist} />
      <SituationsPanel checklist={checklist} />
      <ActionsPanel checklist={checklist} />
      {checklist.view !== null && <ResultPanel view={checklist.view} checklist={checklist} />}
    </Panel>
  );
}
