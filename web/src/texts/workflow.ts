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
