// The project the screen works on (a typed id, "Use") and where its files are kept.
import type { FormEvent } from "react";
import { useLocale } from "../../../frame/locale";
import { deviceWord } from "../../../lib/device";
import { readSettings } from "../../../engine/pageSettings";
import type { ShareState } from "../useShare";

export function ProjectPanel({ share }: { share: ShareState }) {
  const { t } = useLocale();
  const vaultRoot = readSettings().vaultRoot;
  const submit = (e: FormEvent) => {
    e.preventDefault();
    share.chooseProject();
  };
  return (
    <section className="ovix-panel flex flex-col gap-2">
      <form className="flex flex-wrap items-center gap-2" onSubmit={submit}>
        <label htmlFor="share-project" className="text-sm font-semibold">
          {t("share.projectLabel")}
        </label>
        <input
          id="share-project"
          className="input input-sm w-48 font-mono"
          value={share.projectField}
          spellCheck={false}
          onChange={(e) => share.setProjectField(e.target.value)}
        />
        <button type="submit" className="btn btn-sm" disabled={share.busy}>
          {t("share.use")}
        </button>
      </form>
      <p className="text-sm opacity-80" data-ovix-share="folder">
        {t("share.filesSavedIn")}
        {vaultRoot !== "" ? <code className="font-mono break-all">{vaultRoot}</code> : t("share.defaultVault", { device: deviceWord() })}
      </p>
    </section>
  );
}
