import { ScreenPlaceholder } from "../../ui/ScreenPlaceholder";
import type { SecretsScreenProps } from "../types";

export function SecretsScreen(_props: SecretsScreenProps) {
  return <ScreenPlaceholder screen="secrets" title="Secrets" />;
}
