// The screen's error line, its status line, the way to Approve after a find, and the answer of
// the last action as text.
import { text } from "../../../texts";
import { ErrorLine, StatusLine } from "../../../ui/Banner";
import { ActionButton } from "../../../ui/Controls";
import type { ResearchModel } from "../useResearch";

export function BottomPanel({ m }: { m: ResearchModel }) {
  return (
    <div className="flex flex-col gap-2">
      <ErrorLine text={m.error} />
      <StatusLine text={m.statusLine} />
      {m.state.showApprove && (
        <div>
          <ActionButton tone="primary" onClick={m.actions.openApprove} data-ovix-review-approve>
            {text("research.reviewOnApprove")}
          </ActionButton>
        </div>
      )}
      {m.state.preview !== "" && (
        <pre className="ovix-panel max-h-80 overflow-auto whitespace-pre-wrap break-words text-xs" tabIndex={0} data-ovix-preview>
          {m.state.preview}
        </pre>
      )}
    </div>
  );
}
