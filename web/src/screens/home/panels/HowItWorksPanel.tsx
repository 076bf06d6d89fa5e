// "How Ovix works": the four steps, collapsed at first.
import type { ReactNode } from "react";
import { useLocale } from "../../../frame/locale";
import { useStartedMark } from "../../../lib/pageStart";
import { Collapsible } from "../../../ui/Controls";
import { MY_FAMILY } from "../model";

/** `device`: the device word; null while the page starts (its sentence comes with it). */
export function HowItWorksPanel({ device }: { device: string | null }) {
  const { t } = useLocale();
  const mark = useStartedMark();
  const steps: [string, ReactNode][] = [
    [
      "home.stepCreate",
      <>
        {t("home.stepCreateDetail")}
        <code>{MY_FAMILY}</code>
      </>,
    ],
    ["home.stepWrite", t("home.stepWriteDetail")],
    ["home.stepFind", t("home.stepFindDetail")],
    ["home.stepApprove", t("home.stepApproveDetail")],
  ];
  return (
    <Collapsible summary={t("home.howItWorks")} data-ovix-panel={mark("how-it-works")}>
      <ol className="list-decimal pl-6">
        {steps.map(([key, detail]) => (
          <li key={key}>
            <strong>{t(key)}</strong>
            {detail}
          </li>
        ))}
      </ol>
      {device !== null && <p className="text-sm opacity-80">{t("home.filesPrivate", { device })}</p>}
    </Collapsible>
  );
}
