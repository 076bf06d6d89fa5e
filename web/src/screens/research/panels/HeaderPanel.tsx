// The heading of the Find screen and what it is for.
import { ScreenTitle } from "../../../ui/Controls";
import { text } from "../../../texts";
import { Marked } from "../../../ui/Marked";

export function HeaderPanel() {
  return (
    <header className="flex flex-col gap-1">
      <ScreenTitle>{text("research.title")}</ScreenTitle>
      <p className="text-sm opacity-80">
        <Marked text={text("research.lede")} />
      </p>
    </header>
  );
}
