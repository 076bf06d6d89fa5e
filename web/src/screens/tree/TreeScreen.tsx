// The Tree screen (composition only: state in useTree, what is shown in model.ts).
import { ErrorLine, StatusLine } from "../../ui/Banner";
import { ChartPanel } from "./panels/ChartPanel";
import { EmptyTreePanel } from "./panels/EmptyTreePanel";
import { HeaderPanel } from "./panels/HeaderPanel";
import { useTree } from "./useTree";

export function TreeScreen() {
  const tree = useTree();
  return (
    <section className="flex min-w-0 flex-col gap-3" data-ovix-screen-body="tree">
      <HeaderPanel tree={tree} />
      {tree.view.showEmpty && <EmptyTreePanel />}
      <ChartPanel tree={tree} />
      <ErrorLine text={tree.error} alert={false} />
      <StatusLine text={tree.status} />
    </section>
  );
}
