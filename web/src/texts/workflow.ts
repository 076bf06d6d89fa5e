// Texts of the modules that several screens share (saved note, active subject, device words).
export const workflowTexts: Record<string, string> = {
  // How the page names the user's computer, and the system's file manager.
  "workflow.deviceWindows": "this PC",
  "workflow.deviceLinux": "this computer",
  "workflow.deviceMac": "this Mac",
  "workflow.fileManagerMac": "Finder",
  "workflow.fileManagerWindows": "File Explorer",
  "workflow.fileManagerOther": "file manager",
  "workflow.platformMac": "Mac",
  "workflow.platformWindows": "Windows",
  "workflow.platformLinux": "Linux",

  // A screen's status line while its own engine run waits behind another one, and the note beside
  // data that is being read again.
  "workflow.waitingForRun": "Waiting for another task to finish…",
  // The same line when the engine command the run waits behind is known (runLine.ts: waitingLine).
  "workflow.waitingFor.project.list": "Waiting for your projects to be listed…",
  "workflow.waitingFor.project.new": "Waiting for a new project to be created…",
  "workflow.waitingFor.intake.list": "Waiting for your project's files to be read…",
  "workflow.waitingFor.intake.read": "Waiting for your saved note or a document to be read…",
  "workflow.waitingFor.intake.add": "Waiting for files to be added to your project…",
  "workflow.waitingFor.pipeline.run": "Waiting for a document to be read…",
  "workflow.waitingFor.pipeline.status": "Waiting for your documents' reading status…",
  "workflow.waitingFor.pipeline.match": "Waiting for a document to be matched to your tree…",
  "workflow.waitingFor.truth.import": "Waiting for a family tree file to be imported…",
  "workflow.waitingFor.truth.review": "Waiting for the suggestions to approve to be read…",
  "workflow.waitingFor.truth.propose": "Waiting for new suggestions to be made from your finds…",
  "workflow.waitingFor.truth.packet": "Waiting for a suggestion's evidence to be read…",
  "workflow.waitingFor.truth.packets": "Waiting for the suggestions' evidence to be read…",
  "workflow.waitingFor.truth.approve": "Waiting for a suggestion to be approved…",
  "workflow.waitingFor.truth.reject": "Waiting for a suggestion to be set aside…",
  "workflow.waitingFor.find.plan": "Waiting for the search links to be built…",
  "workflow.waitingFor.find.checklist": "Waiting for the sample-line checklist…",
  "workflow.waitingFor.citizenship.checklist": "Waiting for the citizenship checklist to be built…",
  "workflow.waitingFor.citizenship.status": "Waiting for the citizenship checklist to be read…",
  "workflow.waitingFor.htr.submit": "Waiting for handwriting to be sent for reading…",
  "workflow.waitingFor.share.build": "Waiting for your private tree to be built…",
  "workflow.waitingFor.share.deploy": "Waiting for the publish check or publishing to finish…",
  "workflow.waitingFor.share.accessPlan": "Waiting for the invite list to be prepared…",
  "workflow.waitingFor.share.accessStatus": "Waiting for the site's login settings to be read…",
  "workflow.waitingFor.share.cfCheck": "Waiting for the Cloudflare connection to be checked…",
  "workflow.waitingFor.vault.secret.registry": "Waiting for your saved secrets to be listed…",
  "workflow.waitingFor.vault.secret.add": "Waiting for a secret to be saved…",
  "workflow.waitingFor.vault.secret.reveal": "Waiting for a secret to be shown…",
  "workflow.waitingFor.support.pack": "Waiting for the support report to be written…",
  "workflow.refreshing": "Refreshing…",

  // The saved note.
  "workflow.noteEmpty": "Write a short note first (name, year, town).",
  "workflow.noteNotReady": "Add a name plus a town or birth year (use the labeled fields — not a blank template).",
  "workflow.noteSaveFailed": "Could not save note into the project",
  "workflow.blankNoteTemplate": "Subject: \nBirth: \nPlace: \nNotes: \n",
  "workflow.practiceExampleNote":
    "Subject: Francesco Capra\n" +
    "Known as: Frank Capra\n" +
    "Birth name: Francesco Rosario Capra\n" +
    "Birth: 18 May 1897\n" +
    "Death: 3 September 1991\n" +
    "Research note: Public biography, for practice only — born in Bisacquino, Sicily, emigrated to Los Angeles with his family in 1903. Replace it with your own family.\n",

  // The engine's answer for a person who is already known.
  "workflow.alreadyDefaultName": "This person",
};
