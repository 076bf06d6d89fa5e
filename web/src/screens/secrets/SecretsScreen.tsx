// The Secrets screen (composition only: state in useSecrets, what is shown in model.ts).
import { ScreenPlaceholder } from "../../ui/ScreenPlaceholder";
import { HeaderPanel } from "./panels/HeaderPanel";
import { useSecrets } from "./useSecrets";

export function SecretsScreen() {
  const { view } = useSecrets();
  return (
    <ScreenPlaceholder screen="secrets">
      <HeaderPanel heading={view.heading} />
    </ScreenPlaceholder>
  );
}
