// "Your projects": each listed project opens with a click, or opens Find with an automatic search.
// A vault may hold many projects: only the rows in view are drawn.
import { useLocale } from "../../../frame/locale";
import { useStartedMark } from "../../../lib/pageStart";
import { ActionButton, Panel } from "../../../ui/Controls";
import { WindowedList } from "../../../ui/Windowed";
import type { ProjectRow } from "../model";
import { DRAWN_CHARS, forDrawing } from "../../../lib/text";

/** About the height of a row, in px. */
const ROW_HEIGHT = 32;
const ROW_GAP = 4;
const keyOf = (p: ProjectRow) => p.id;
const rowData = (p: ProjectRow) => ({ "data-ovix-project-row": p.id });

export function ProjectsPanel({
  projects,
  loading,
  busy,
  onRefresh,
  onSelect,
  onFind,
}: {
  projects: ProjectRow[];
  /** The listing has not answered yet: nothing is known of the projects. */
  loading: boolean;
  busy: boolean;
  onRefresh: () => void;
  onSelect: (id: string) => void;
  onFind: (id: string) => void;
}) {
  const { t } = useLocale();
  const mark = useStartedMark();
  return (
    <Panel data-ovix-panel={mark("projects")}>
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h2 className="ovix-heading text-lg font-semibold">{t("home.yourProjects")}</h2>
        <ActionButton disabled={busy} onClick={onRefresh}>
          {t("home.refresh")}
        </ActionButton>
      </div>
      {projects.length === 0 ? (
        <p className="text-sm opacity-80" data-ovix-projects-loading={loading ? mark("") : undefined}>
          {t(loading ? "home.projectsLoading" : "home.noProjects")}
        </p>
      ) : (
        <WindowedList
          items={projects}
          keyOf={keyOf}
          estimateSize={ROW_HEIGHT}
          gap={ROW_GAP}
          itemClassName="flex flex-wrap items-center gap-x-3"
          itemData={rowData}
          data-ovix-projects=""
          renderItem={(p) => (
            <>
              <button
                type="button"
                className={`btn btn-link btn-sm px-0 font-mono break-all ${p.current ? "font-bold underline" : ""}`}
                aria-current={p.current || undefined}
                data-ovix-open-project={p.id}
                onClick={() => onSelect(p.id)}
              >
                {forDrawing(p.id, DRAWN_CHARS.name)}
              </button>
              <button type="button" className="btn btn-link btn-sm px-0" data-ovix-find-project={p.id} onClick={() => onFind(p.id)}>
                {t("home.findProject")}
              </button>
              {p.created !== undefined && <span className="text-xs opacity-70">{forDrawing(p.created, DRAWN_CHARS.name)}</span>}
            </>
          )}
        />
      )}
    </Panel>
  );
}
