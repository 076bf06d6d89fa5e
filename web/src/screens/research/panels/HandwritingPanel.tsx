// The handwriting practice draft: a photo and the person it is about (Return in the photo's field
// runs it, as its button does); the draft waits on Approve.
import { text } from "../../../texts";
import { ActionButton, ActionForm, Panel } from "../../../ui/Controls";
import { Marked } from "../../../ui/Marked";
import { PeoplePicker } from "../../../ui/PeoplePicker";
import type { ResearchModel } from "../useResearch";
import { GuideLink } from "./GuidesPanel";
import { PathField } from "./PathField";

export function HandwritingPanel({ m }: { m: ResearchModel }) {
  const { state, actions, busy, view } = m;
  return (
    <Panel heading={text("research.htrTitle")} data-ovix-panel="handwriting">
      <p className="text-sm">
        <Marked text={text("research.htrHint")} /> <GuideLink path="/guides/handwriting/" label={text("research.htrHowLink")} />
      </p>
      <ActionForm className="flex flex-col gap-2" onSubmit={() => void actions.runDraft()} enabled={view.draftEnabled}>
        <PathField
          id="research-htr-image"
          label={text("research.htrImageLabel")}
          value={state.imagePath}
          placeholder={text("research.htrImagePlaceholder")}
          pick={text("research.chooseImage")}
          disabled={busy}
          onChange={actions.set.imagePath}
          onPick={() => void actions.chooseImage()}
        />
        <PeoplePicker
          id="research-htr-person"
          label={text("research.htrPersonLabel")}
          source={m.people}
          value={state.htrPerson}
          onChange={actions.set.htrPerson}
          emptyLabel={text("research.htrChoosePerson")}
          disabled={!view.peopleEnabled}
        />
        {!m.hasPeople && <p className="text-sm opacity-80">{text("research.htrNoPeople")}</p>}
        <div>
          <ActionButton type="submit" busy={m.isRunning("draft")} disabled={!view.draftEnabled}>
            {text("research.runDraft")}
          </ActionButton>
        </div>
      </ActionForm>
    </Panel>
  );
}
