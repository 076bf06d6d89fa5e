// The seven screens, each through its folder's index.ts: the only place the frame names them.
import type { ComponentType } from "react";
import { ApproveScreen } from "../screens/approve";
import { HomeScreen } from "../screens/home";
import { InboxScreen } from "../screens/inbox";
import { ResearchScreen } from "../screens/research";
import { SecretsScreen } from "../screens/secrets";
import { ShareScreen } from "../screens/share";
import { TreeScreen } from "../screens/tree";
import type { ScreenId } from "./navigation";

export type ScreenComponents = Record<ScreenId, ComponentType>;

export const SCREEN_COMPONENTS: ScreenComponents = {
  home: HomeScreen,
  inbox: InboxScreen,
  approve: ApproveScreen,
  tree: TreeScreen,
  research: ResearchScreen,
  share: ShareScreen,
  secrets: SecretsScreen,
};
