// "Your projects": each listed project opens with a click, or opens Find with an automatic search.
import { useLocale } from "../../../frame/locale";
import { ActionButton, Panel } from "../../../ui/Controls";
import type { ProjectRow } from "../model";

export function ProjectsPanel({
  projects,
  busy,
  onRefresh,
  onSelect,
  onFind,
}: {
  projects: ProjectRow[];
  busy: boolean;
  onRefresh: () => void;
  onSelect: (id: string) => void;
  onFind: (id: string) => void;
}) {
  const { t } = useLocale();
  return (
    <Panel data-ovix-panel="projects">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h3 className="ovix-heading text-lg font-semibold">{t("home.yourProjects")}</h3>
        <ActionButton disabled={busy} onClick={onRefresh}>
          {t("home.refresh")}
        </ActionButton>
      </div>
      {projects.length === 0 ? (
        <p className="text-sm opacity-80">{t("home.noProjects")}</p>
      ) : (
        <ul className="flex flex-col gap-1" data-ovix-projects>
          {projects.map((p) => (
            <li key={p.id} className="flex flex-wrap items-center gap-x-3" data-ovix-project-row={p.id}>
              <button
                type="button"
                className={`btn btn-link btn-sm px-0 font-mono break-all ${p.current ? "font-bold underline" : ""}`}
                aria-current={p.current || undefined}
                data-ovix-open-project={p.id}
                onClick={() => onSelect(p.id)}
              >
                {p.id}
              </button>
              <button type="button" className="btn btn-link btn-sm px-0" data-ovix-find-project={p.id} onClick={() => onFind(p.id)}>
                {t("home.findProject")}
              </button>
              {p.created !== undefined && <span className="text-xs opacity-70">{p.created}</span>}
            </li>
          ))}
        </ul>
      )}
    </Panel>
  );
}
