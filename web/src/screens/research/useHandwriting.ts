// The handwriting practice of the Find screen: a photo or scan and the person it is about, sent
// for a practice draft that waits on Approve like any other find.
import { pickFiles } from "../../bridge/shellClient";
import { htrSubmit, readHtrSubmit } from "../../engine";
import { trimText } from "../../lib/text";
import { text } from "../../texts";
import type { FindSection } from "./findShared";
import { draftRefusal, pickerOptions } from "./model";

export function useHandwriting(s: FindSection, hasPeople: boolean) {
  const { projectId, state, patch } = s;

  const chooseImage = () =>
    s.quiet(async ({ isStale }) => {
      const [chosen] = await pickFiles(pickerOptions("image"));
      if (!isStale() && chosen !== undefined) patch({ imagePath: chosen });
    });

  const runDraft = () => {
    const { imagePath, htrPerson } = state;
    if (projectId === "") return s.setError(text("research.pickProjectFirst"));
    const refusal = draftRefusal(imagePath, htrPerson, hasPeople);
    if (refusal !== null) return s.setError(refusal);
    return s.act("draft", async (step) => {
      const { project, isStale, during } = step;
      s.setStatus("");
      patch({ preview: "" });
      const response = await during(text("research.drafting"), (run) => htrSubmit(project, trimText(imagePath), { person: htrPerson }, run));
      if (isStale()) return;
      if (!response.ok) return s.refuse(response);
      const job = readHtrSubmit(response.data);
      if (job.transcriptPreview) patch({ hintsText: job.transcriptPreview });
      const headline = job.packetId ? text("research.draftReadyId", { packet: job.packetId }) : text("research.draftReady");
      return s.afterFind(step, headline, response.data);
    });
  };

  return { chooseImage, runDraft };
}
