import { ScreenPlaceholder } from "../../ui/ScreenPlaceholder";
import type { ShareScreenProps } from "../types";

export function ShareScreen(_props: ShareScreenProps) {
  return <ScreenPlaceholder screen="share" title="Share" />;
}
