// "Practice & advanced tools": practice runs over the sample records that ship with the kit, the
// search of one source (practice, or live after a question), and the Italian name/place hints.
import { useId } from "react";
import { text } from "../../../texts";
import { ActionButton, Collapsible, TextField } from "../../../ui/Controls";
import { DisabledReason, describedBy } from "../../../ui/DisabledReason";
import { PORTALS, portalLabel, type Portal } from "../model";
import type { ResearchModel } from "../useResearch";
import { PathField } from "./PathField";

function PracticeRun({ m }: { m: ResearchModel }) {
  const { state, actions, busy, isRunning } = m;
  return (
    <section className="flex flex-col gap-2" data-ovix-panel="practice-run">
      <h3 className="font-semibold">
        {text("research.practiceTitle")} <span className="badge badge-sm badge-outline">{text("research.practiceBadge")}</span>
      </h3>
      <p className="text-sm">{text("research.practiceHint")}</p>
      <TextField
        id="research-limit"
        label={text("research.limitLabel")}
        inputClassName="w-full max-w-md"
        value={state.limitText}
        placeholder={text("research.limitPlaceholder")}
        disabled={busy}
        onChange={actions.set.limitText}
      />
      <div className="flex flex-wrap gap-2">
        <ActionButton busy={isRunning("playbook")} disabled={busy} onClick={() => void actions.makeChecklist()}>
          {text("research.makeChecklist")}
        </ActionButton>
        <ActionButton busy={isRunning("practice")} disabled={busy} onClick={() => void actions.runPractice()}>
          {text("research.runPractice")}
        </ActionButton>
      </div>
    </section>
  );
}

function OneSource({ m }: { m: ResearchModel }) {
  const { state, actions, busy, isRunning, view } = m;
  const reasonId = useId();
  return (
    <section className="flex flex-col gap-2" data-ovix-panel="one-source">
      <h3 className="font-semibold">{text("research.oneSourceTitle")}</h3>
      <p className="text-sm">{text("research.oneSourceHint")}</p>
      <label htmlFor="research-portal" className="text-sm font-semibold">
        {text("research.sourceLabel")}
      </label>
      <select
        id="research-portal"
        className="select select-sm w-full max-w-md"
        value={state.portal}
        disabled={busy}
        onChange={(e) => actions.set.portal(e.target.value as Portal)}
      >
        {PORTALS.map((p) => (
          <option key={p} value={p}>
            {portalLabel(p)}
          </option>
        ))}
      </select>
      {state.portal === "fs" && (
        <PathField
          id="research-task"
          label={text("research.taskLabel")}
          value={state.taskPath}
          placeholder={text("research.taskPlaceholder")}
          pick={text("research.pickTask")}
          disabled={busy}
          onChange={actions.set.taskPath}
          onPick={() => void actions.pickTask()}
        />
      )}
      <div className="flex flex-wrap gap-2">
        <ActionButton busy={isRunning("source")} disabled={busy} onClick={() => void actions.practiceSource()}>
          {text("research.practiceSource")}
        </ActionButton>
        <ActionButton
          tone="primary"
          busy={isRunning("live")}
          disabled={!view.liveEnabled}
          title={view.liveTitle}
          aria-describedby={describedBy(reasonId, view.liveReason)}
          onClick={() => void actions.liveSource()}
        >
          {text("research.liveSource", { portal: portalLabel(state.portal) })}
        </ActionButton>
      </div>
      <DisabledReason id={reasonId} reason={view.liveReason} />
    </section>
  );
}

function ItalianHints({ m }: { m: ResearchModel }) {
  const { state, actions, busy, isRunning, view } = m;
  return (
    <section className="flex flex-col gap-2" data-ovix-panel="hints">
      <h3 className="font-semibold">{text("research.hintsTitle")}</h3>
      <p className="text-sm">{text("research.hintsHint")}</p>
      <textarea
        className="textarea textarea-sm w-full"
        rows={4}
        value={state.hintsText}
        placeholder={text("research.hintsPlaceholder")}
        aria-label={text("research.hintsTitle")}
        disabled={busy}
        onChange={(e) => actions.set.hintsText(e.target.value)}
      />
      <div>
        <ActionButton busy={isRunning("hints")} disabled={!view.suggestEnabled} onClick={() => void actions.suggestHints()}>
          {text("research.suggest")}
        </ActionButton>
      </div>
    </section>
  );
}

export function PracticeToolsPanel({ m }: { m: ResearchModel }) {
  return (
    <Collapsible
      summary={
        <>
          {text("research.practiceToolsTitle")} <span className="font-normal opacity-70">{text("research.practiceToolsMuted")}</span>
        </>
      }
      data-ovix-panel="practice-tools"
    >
      <PracticeRun m={m} />
      <OneSource m={m} />
      <ItalianHints m={m} />
    </Collapsible>
  );
}
