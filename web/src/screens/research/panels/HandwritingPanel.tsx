// The handwriting practice draft: a photo and the person it is about (Return in the photo's field
// runs it, as its button does); the draft waits on Approve.
import { text } from "../../../texts";
import { ActionButton, ActionForm, Panel } from "../../../ui/Controls";
import { personOptionLabel } from "../model";
import type { ResearchModel } from "../useResearch";
import { GuideLink } from "./GuidesPanel";
import { Marked } from "../../../ui/Marked";

export function HandwritingPanel({ m }: { m: ResearchModel }) {
  const { state, actions, busy, people, view } = m;
  return (
    <Panel heading={text("research.htrTitle")} data-ovix-panel="handwriting">
      <p className="text-sm">
        <Marked text={text("research.htrHint")} /> <GuideLink path="/guides/handwriting/" label={text("research.htrHowLink")} />
      </p>
      <ActionForm className="flex flex-col gap-2" onSubmit={() => void actions.runDraft()} enabled={view.draftEnabled}>
        <label htmlFor="research-htr-image" className="text-sm font-semibold">
          {text("research.htrImageLabel")}
        </label>
        <div className="flex flex-wrap items-center gap-2">
          <input
            id="research-htr-image"
            className="input input-sm min-w-0 flex-1 basis-64"
            value={state.imagePath}
            placeholder={text("research.htrImagePlaceholder")}
            spellCheck={false}
            disabled={busy}
            onChange={(e) => actions.set.imagePath(e.target.value)}
          />
          <ActionButton disabled={busy} onClick={() => void actions.chooseImage()}>
            {text("research.chooseImage")}
          </ActionButton>
        </div>
        <label htmlFor="research-htr-person" className="text-sm font-semibold">
          {text("research.htrPersonLabel")}
        </label>
        <select
          id="research-htr-person"
          className="select select-sm w-full max-w-full"
          value={state.htrPerson}
          disabled={!view.peopleEnabled}
          onChange={(e) => actions.set.htrPerson(e.target.value)}
        >
          <option value="">{text("research.htrChoosePerson")}</option>
          {people.map((p) => (
            <option key={p.xref} value={p.xref}>
              {personOptionLabel(p)}
            </option>
          ))}
        </select>
        {people.length === 0 && <p className="text-sm opacity-80">{text("research.htrNoPeople")}</p>}
        <div>
          <ActionButton type="submit" busy={m.isRunning("draft")} disabled={!view.draftEnabled}>
            {text("research.runDraft")}
          </ActionButton>
        </div>
      </ActionForm>
    </Panel>
  );
}
