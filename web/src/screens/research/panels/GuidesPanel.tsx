// "How to use these links": the guides on the product's web site (opened in the system browser
// by the window's opener) and the Italian words the archives use.
import { PRODUCT_WEB_ORIGIN } from "../../../config";
import { text } from "../../../texts";
import { Collapsible } from "../../../ui/Controls";
import { Marked } from "../../../ui/Marked";

const GUIDES = [
  ["research.guideItaly", "/guides/italy-records/"],
  ["research.guideUs", "/guides/us-records/"],
  ["research.guideFsAncestry", "/guides/familysearch-ancestry/"],
  ["research.guideWords", "/guides/italian-words/"],
] as const;

/** A page of the product's web site, opened in the system browser. */
export function GuideLink({ path, label }: { path: string; label: string }) {
  return (
    <a className="link" href={`${PRODUCT_WEB_ORIGIN}${path}`} target="_blank" rel="noreferrer">
      {label}
    </a>
  );
}

export function GuidesPanel() {
  return (
    <Collapsible summary={text("research.guidesTitle")} data-ovix-panel="guides">
      <p className="text-sm">{text("research.guidesIntro")}</p>
      <ul className="list-disc pl-6 text-sm">
        {GUIDES.map(([key, path]) => (
          <li key={path}>
            <GuideLink path={path} label={text(key)} />
          </li>
        ))}
      </ul>
      <p className="text-sm opacity-80">
        <Marked text={text("research.glossary")} />
      </p>
    </Collapsible>
  );
}
