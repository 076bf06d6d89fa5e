// What the Share screen shows and enables. While it is a placeholder: its heading.
import { text } from "../../texts";

export interface ShareView {
  heading: string;
}

export function shareView(): ShareView {
  return { heading: text("share.title") };
}
