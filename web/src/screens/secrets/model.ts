// What the Secrets screen shows and enables. While it is a placeholder: its heading.
import { text } from "../../texts";

export interface SecretsView {
  heading: string;
}

export function secretsView(): SecretsView {
  return { heading: text("secrets.title") };
}
