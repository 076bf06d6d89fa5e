// The document pipeline of the Find screen: photos through extract, structure and index (with
// the optional name match), its status, the exhibit audit, a match of one processed source and
// proposing one of its candidates for Approve.
import { pickFiles, type RunOptions } from "../../bridge/shellClient";
import type { EngineResponse } from "../../bridge/types";
import {
  auditAllCovered,
  embeddedObject,
  pipelineMatch,
  pipelineRun,
  pipelineStatus,
  truthAuditExhibits,
  truthProposeCandidate,
} from "../../engine";
import { useFrameActions } from "../../frame/frameContext";
import { trimText } from "../../lib/text";
import { text } from "../../texts";
import type { FindSection } from "./findShared";
import { normalizeSha, pickerOptions, pipelineHeadline } from "./model";

export function usePipeline(s: FindSection) {
  const { state, patch } = s;
  const { statusChanged } = useFrameActions();

  const runOnPhotos = () => {
    const withMatch = state.withMatch;
    return s.act("photos", async ({ project, isStale, during }) => {
      s.setStatus("");
      patch({ preview: "", showApprove: false });
      const images = await pickFiles(pickerOptions("photos"));
      if (isStale()) return;
      if (images.length === 0) return s.setStatus(text("research.noImages"));
      const response = await during(text("research.runningPipeline"), (run) => pipelineRun(project, { images, withMatch }, run));
      if (isStale()) return;
      if (!response.ok) return s.refuse(response);
      s.showAnswer(pipelineHeadline(embeddedObject(response.data), withMatch), response.data);
    });
  };

  /**
   * Sends one request and shows a good answer under its headline (fixed, or read from the
   * answer); with a `refusal`, only puts it on the error line.
   */
  const simple = (
    key: string,
    doing: string,
    send: (project: string, run: RunOptions) => Promise<EngineResponse>,
    headline: string | ((data: unknown) => string),
    refusal: string | null = null,
  ) =>
    s.act(key, async ({ project, isStale, during }) => {
      if (refusal !== null) return s.setError(refusal);
      const response = await during(doing, (run) => send(project, run));
      if (isStale()) return;
      if (!response.ok) return s.refuse(response);
      s.showAnswer(typeof headline === "string" ? headline : headline(response.data), response.data);
    });

  const showStatus = () => simple("pipelineStatus", text("research.readingPipeline"), pipelineStatus, text("research.pipelineStatusShown"));

  // The headline says every claim is covered only when the answer says so; otherwise it claims
  // nothing and the answer itself is shown below it.
  const auditExhibits = () =>
    simple("audit", text("research.auditing"), truthAuditExhibits, (data) => text(auditAllCovered(data) ? "research.auditCovered" : "research.auditShown"));

  const matchOnly = () => {
    const sha = normalizeSha(state.sha);
    const refusal = sha.length === 64 ? null : text("research.matchNeedsSha");
    return simple("match", text("research.matching"), (project, run) => pipelineMatch(project, sha, run), text("research.matchShown"), refusal);
  };

  const proposeCandidate = () => {
    const sha = normalizeSha(state.sha);
    const candidateId = trimText(state.candidateId);
    return s.act("candidate", async ({ project, isStale, during }) => {
      if (sha.length !== 64 || candidateId === "") return s.setError(text("research.proposeNeeds"));
      patch({ showApprove: false });
      const response = await during(text("research.proposingCandidate"), (run) => truthProposeCandidate(project, sha, candidateId, run));
      if (isStale()) return;
      if (!response.ok) return s.refuse(response);
      patch({ showApprove: true });
      s.showAnswer(text("research.candidateProposed"), response.data);
      statusChanged();
    });
  };

  return { runOnPhotos, pipelineStatus: showStatus, auditExhibits, matchOnly, proposeCandidate };
}
