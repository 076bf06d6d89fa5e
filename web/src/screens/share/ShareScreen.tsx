// The Share screen (composition only: state in useShare, what is shown in model.ts).
import { ScreenPlaceholder } from "../../ui/ScreenPlaceholder";
import { HeaderPanel } from "./panels/HeaderPanel";
import { useShare } from "./useShare";

export function ShareScreen() {
  const { view } = useShare();
  return (
    <ScreenPlaceholder screen="share">
      <HeaderPanel heading={view.heading} />
    </ScreenPlaceholder>
  );
}
