// The support report to copy by hand when the clipboard refused it.
import { useLocale } from "../../../frame/locale";

export function SupportFallback({ report }: { report: string }) {
  const { t } = useLocale();
  return (
    <div className="flex flex-col gap-1" data-ovix-support-fallback>
      <label htmlFor="support-report" className="text-sm font-semibold">
        {t("kit.fallbackLabel")}
      </label>
      <textarea
        id="support-report"
        className="textarea w-full font-mono text-[0.85rem]"
        rows={12}
        readOnly
        value={report}
        onFocus={(e) => e.currentTarget.select()}
      />
    </div>
  );
}
