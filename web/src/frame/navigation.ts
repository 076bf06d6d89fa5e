// The seven screens and what the navigation bar shows for a project's state.
import type { TextValues } from "../texts";

export type ScreenId = "home" | "inbox" | "research" | "approve" | "tree" | "share" | "secrets";

export interface ScreenInfo {
  id: ScreenId;
  labelKey: string;
  needsProject: boolean;
}

export const SCREENS: Record<ScreenId, ScreenInfo> = {
  home: { id: "home", labelKey: "nav.home", needsProject: false },
  inbox: { id: "inbox", labelKey: "nav.inbox", needsProject: true },
  research: { id: "research", labelKey: "nav.research", needsProject: true },
  approve: { id: "approve", labelKey: "nav.approve", needsProject: true },
  tree: { id: "tree", labelKey: "nav.tree", needsProject: true },
  share: { id: "share", labelKey: "nav.share", needsProject: true },
  secrets: { id: "secrets", labelKey: "nav.secrets", needsProject: false },
};

/** The order in which the screens' panes are laid out. */
export const PANE_ORDER: ScreenId[] = ["home", "inbox", "approve", "tree", "research", "share", "secrets"];

export interface NavState {
  projectId: string;
  hasPeople: boolean;
  pending: number;
  current: ScreenId;
  moreOpen: boolean;
}

export interface NavItem {
  screen: ScreenId;
  label: string;
  disabled: boolean;
  title?: string;
  active: boolean;
}

export interface NavModel {
  bar: NavItem[];
  /** Why the disabled entries are disabled (there is no project), shown as a line beside the bar; null when none is. */
  reason: string | null;
  /** Present when the tree has no people yet: the "More" button and its menu. */
  more: { active: boolean; open: boolean; items: NavItem[]; hint: string } | null;
}

type Translate = (key: string, values?: TextValues) => string;

export function navigationModel(state: NavState, t: Translate): NavModel {
  const noProject = state.projectId === "";
  const noProjectTitle = t("nav.selectProjectFirst");
  const reason = noProject ? noProjectTitle : null;
  const item = (screen: ScreenId, labelKey: string, needsProject: boolean): NavItem => {
    const disabled = needsProject && noProject;
    const entry: NavItem = { screen, label: t(labelKey), disabled, active: state.current === screen };
    if (disabled) entry.title = noProjectTitle;
    return entry;
  };

  const approve = item("approve", "nav.approve", true);
  if (state.pending > 0) {
    approve.label = t("nav.approveCount", { label: approve.label, count: state.pending });
    if (!noProject) approve.title = t("nav.pendingTitle", { count: state.pending });
  }
  const approveInBar = state.hasPeople || state.pending > 0;

  const bar: NavItem[] = [item("home", "nav.home", false), item("inbox", "nav.inbox", true), item("research", "nav.research", true)];
  if (approveInBar) bar.push(approve);
  if (state.hasPeople) {
    bar.push(item("tree", "nav.tree", true), item("share", "nav.share", true), item("secrets", "nav.secrets", false));
    return { bar, reason, more: null };
  }
  const items: NavItem[] = [];
  if (!approveInBar) items.push(approve);
  items.push(item("tree", "nav.tree", true), item("share", "nav.shareMenu", true), item("secrets", "nav.secretsMenu", false));
  const behindMore: ScreenId[] = ["approve", "tree", "share", "secrets"];
  return {
    bar,
    reason,
    more: {
      active: state.moreOpen || behindMore.includes(state.current),
      open: state.moreOpen,
      items,
      hint: t("nav.moreHint"),
    },
  };
}
