// Around each screen's pane: a screen that throws while drawing shows one error line in its
// place, and the header, the navigation and the other screens keep working. React reports the
// error itself on the console.
import { Component, type ReactNode } from "react";
import { text } from "../texts";
import { ErrorLine } from "../ui/Banner";

export class PaneBoundary extends Component<{ children: ReactNode }, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  override render() {
    return this.state.failed ? <ErrorLine text={text("frame.screenFailed")} /> : this.props.children;
  }
}
