// A screen whose content is not built yet: its blocks and an honest note under them.
import type { ReactNode } from "react";
import { text } from "../texts";

export function ScreenPlaceholder({ screen, children }: { screen: string; children?: ReactNode }) {
  return (
    <section className="ovix-panel flex flex-col gap-3" data-ovix-screen-body={screen}>
      {children}
      <p className="text-sm opacity-70" data-ovix-placeholder>
        {text("frame.notBuilt")}
      </p>
    </section>
  );
}
