// The seven screens, each through its folder's index.ts: the only place the frame names them.
// Home is shown at start and comes with the page's script; every other screen is a chunk of its
// own, loaded and parsed on its first visit (the frame mounts a screen only then).
import { lazy, type ComponentType } from "react";
import { HomeScreen } from "../screens/home";
import type { ScreenId } from "./navigation";

export type ScreenComponents = Record<ScreenId, ComponentType>;

export const SCREEN_COMPONENTS: ScreenComponents = {
  home: HomeScreen,
  inbox: lazy(() => import("../screens/inbox").then((m) => ({ default: m.InboxScreen }))),
  approve: lazy(() => import("../screens/approve").then((m) => ({ default: m.ApproveScreen }))),
  tree: lazy(() => import("../screens/tree").then((m) => ({ default: m.TreeScreen }))),
  research: lazy(() => import("../screens/research").then((m) => ({ default: m.ResearchScreen }))),
  share: lazy(() => import("../screens/share").then((m) => ({ default: m.ShareScreen }))),
  secrets: lazy(() => import("../screens/secrets").then((m) => ({ default: m.SecretsScreen }))),
};
