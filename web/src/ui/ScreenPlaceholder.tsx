// A screen whose content is not built yet: its heading and an honest note.
import type { ReactNode } from "react";

export function ScreenPlaceholder({ screen, title, children }: { screen: string; title: string; children?: ReactNode }) {
  return (
    <section className="ovix-panel flex flex-col gap-3" data-ovix-screen-body={screen}>
      <h2 className="ovix-heading text-xl">{title}</h2>
      {children}
      <p className="text-sm opacity-70" data-ovix-placeholder>
        This screen is not built yet.
      </p>
    </section>
  );
}
