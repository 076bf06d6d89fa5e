// The document pipeline over photos: extract, structure, index and, optionally, match names
// against the tree; a candidate can then be proposed for Approve. Return in the sha256 field
// matches, in the candidate field proposes.
import { text } from "../../../texts";
import { ActionButton, ActionForm, Panel } from "../../../ui/Controls";
import type { ResearchModel } from "../useResearch";
import { Marked } from "../../../ui/Marked";

export function PipelinePanel({ m }: { m: ResearchModel }) {
  const { state, actions, busy, isRunning } = m;
  return (
    <Panel heading={text("research.pipelineTitle")} data-ovix-panel="pipeline">
      <p className="text-sm">
        <Marked text={text("research.pipelineHint")} />
      </p>
      <label className="flex items-center gap-2 text-sm">
        <input
          type="checkbox"
          className="checkbox checkbox-sm"
          checked={state.withMatch}
          disabled={busy}
          onChange={(e) => actions.set.withMatch(e.target.checked)}
        />
        {text("research.withMatch")}
      </label>
      <div className="flex flex-wrap gap-2">
        <ActionButton busy={isRunning("photos")} disabled={busy} onClick={() => void actions.runOnPhotos()}>
          {text("research.runOnPhotos")}
        </ActionButton>
        <ActionButton busy={isRunning("pipelineStatus")} disabled={busy} onClick={() => void actions.pipelineStatus()}>
          {text("research.pipelineStatusButton")}
        </ActionButton>
        <ActionButton busy={isRunning("audit")} disabled={busy} onClick={() => void actions.auditExhibits()}>
          {text("research.auditExhibits")}
        </ActionButton>
      </div>
      <ActionForm className="flex flex-wrap items-center gap-2" onSubmit={() => void actions.matchOnly()} enabled={m.view.matchEnabled}>
        <input
          className="input input-sm min-w-0 flex-1 basis-64 font-mono"
          value={state.sha}
          placeholder={text("research.shaPlaceholder")}
          aria-label={text("research.shaAria")}
          spellCheck={false}
          autoComplete="off"
          disabled={busy}
          onChange={(e) => actions.set.sha(e.target.value)}
        />
        <ActionButton type="submit" busy={isRunning("match")} disabled={!m.view.matchEnabled}>
          {text("research.matchOnly")}
        </ActionButton>
      </ActionForm>
      <ActionForm className="flex flex-wrap items-center gap-2" onSubmit={() => void actions.proposeCandidate()} enabled={m.view.proposeEnabled}>
        <input
          className="input input-sm min-w-0 flex-1 basis-48 font-mono"
          value={state.candidateId}
          placeholder={text("research.candidatePlaceholder")}
          aria-label={text("research.candidateAria")}
          spellCheck={false}
          autoComplete="off"
          disabled={busy}
          onChange={(e) => actions.set.candidateId(e.target.value)}
        />
        <ActionButton type="submit" busy={isRunning("candidate")} disabled={!m.view.proposeEnabled}>
          {text("research.proposeCandidate")}
        </ActionButton>
        {state.showApprove && <ActionButton onClick={actions.openApprove}>{text("research.openApprove")}</ActionButton>}
      </ActionForm>
    </Panel>
  );
}
