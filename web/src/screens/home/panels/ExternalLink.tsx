// A link that leaves the page: the window's opener shows it in the system's browser.
import type { ReactNode } from "react";

export function ExternalLink({ href, children }: { href: string; children: ReactNode }) {
  return (
    <a className="link link-primary break-all" href={href} target="_blank" rel="noopener noreferrer">
      {children}
    </a>
  );
}
