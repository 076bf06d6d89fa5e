// The small note beside data that is being read again: the data stays as it was until the new
// answer comes.
import { text } from "../texts";
import { Spinner } from "./Controls";

export function RefreshingNote() {
  return (
    <p className="flex items-center gap-2 text-sm text-(--ovix-muted)" data-ovix-refreshing="">
      <Spinner />
      {text("workflow.refreshing")}
    </p>
  );
}
