// The citizenship checklist panel of the Find screen's "Advanced" area. Not built yet: it draws
// nothing until its content lands.
import type { FindShared } from "../findShared";

export function CitizenshipPanel(_props: { shared: FindShared }) {
  return null;
}
