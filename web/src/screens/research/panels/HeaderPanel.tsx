// The heading of the Find screen and what it is for.
import { text } from "../../../texts";
import { Rich } from "./Rich";

export function HeaderPanel() {
  return (
    <header className="flex flex-col gap-1">
      <h2 className="ovix-heading text-xl">{text("research.title")}</h2>
      <p className="text-sm opacity-80">
        <Rich k="research.lede" />
      </p>
    </header>
  );
}
