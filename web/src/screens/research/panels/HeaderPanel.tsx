// The heading of the Find screen and what it is for.
import { text } from "../../../texts";
import { Marked } from "../../../ui/Marked";

export function HeaderPanel() {
  return (
    <header className="flex flex-col gap-1">
      <h2 className="ovix-heading text-xl">{text("research.title")}</h2>
      <p className="text-sm opacity-80">
        <Marked text={text("research.lede")} />
      </p>
    </header>
  );
}
