// The Documents screen (composition only: state in useInbox, what is shown in model.ts).
import { ErrorLine, StatusLine } from "../../ui/Banner";
import { AssistivePanel } from "./panels/AssistivePanel";
import { DropPanel } from "./panels/DropPanel";
import { HeaderPanel } from "./panels/HeaderPanel";
import { NextActionPanel } from "./panels/NextActionPanel";
import { NotePanel } from "./panels/NotePanel";
import { OcrPanel } from "./panels/OcrPanel";
import { PastePanel } from "./panels/PastePanel";
import { TreeFilePanel } from "./panels/TreeFilePanel";
import { WorkingPanel } from "./panels/WorkingPanel";
import { useInbox } from "./useInbox";

export function InboxScreen() {
  const { view, projectId, note, status, error, paste, saving, listing, ocrBusy, refs, chooseProject, actions } = useInbox();
  return (
    <section className="flex min-w-0 flex-col gap-3" data-ovix-screen-body="inbox">
      <HeaderPanel projectId={projectId} onProjectChange={chooseProject} pickerDisabled={view.pickerDisabled} folderHint={view.folderHint} />
      {view.assistive && (
        <AssistivePanel
          assistive={view.assistive}
          onReadScreenshot={actions.focusOcrBox}
          onPaste={actions.focusPasteBox}
          onDismiss={actions.dismissAssistive}
        />
      )}
      {view.nextAction && <NextActionPanel next={view.nextAction} onOpenFind={actions.openFindFromNext} />}
      <NotePanel
        note={note}
        view={view.note}
        saving={saving}
        onEdit={actions.editNote}
        onPracticeExample={actions.practiceExample}
        onSave={actions.saveNote}
        onSaveAndFind={actions.saveNoteAndFind}
      />
      <TreeFilePanel disabled={view.importDisabled} onImport={actions.importGedcom} />
      <PastePanel
        paste={paste}
        view={view.paste}
        boxRef={refs.pasteBoxRef}
        onChange={actions.changePaste}
        onQuery={actions.setQuery}
        onNext={actions.nextMatch}
        onPrev={actions.prevMatch}
        onFill={actions.fillFromPaste}
        onClear={actions.clearPaste}
      />
      <OcrPanel
        view={view.ocr}
        busy={ocrBusy}
        boxRef={refs.ocrBoxRef}
        onChoose={actions.chooseScreenshot}
        onPaste={actions.onOcrPaste}
        onDragOver={actions.onOcrDragOver}
        onDragLeave={actions.onOcrDragLeave}
        onDrop={actions.onOcrDrop}
      />
      <DropPanel view={view} listing={listing} onAddFiles={actions.addFiles} onRefresh={actions.refreshList} onOpen={actions.openDocument} />
      <ErrorLine text={error} />
      <StatusLine text={status} />
      {view.work && <WorkingPanel work={view.work} saving={saving} panelRef={refs.workPanelRef} headingRef={refs.workHeadingRef} actions={actions} />}
    </section>
  );
}
