// Texts of the Find screen. In the texts drawn as rich text, **bold**, *italic* and `code` mark
// the emphasised words; {name} is a value the screen puts in.
export const researchTexts: Record<string, string> = {
  "research.title": "Find",
  "research.lede":
    "Browser search links from the person you entered on Home. You open the links; Ovix does not scrape or auto-add anyone. Nothing enters your tree until you **Approve**.",
  "research.partSeparator": " · ",

  // Search links.
  "research.linksTitle": "Search links",
  "research.linksLede":
    "Built from the name, town, and year on Home. Each Open launches your system browser — Ovix does not scrape or auto-merge. Start with the first “browse” Antenati link (no year filter).",
  "research.openCheckHint":
    "**Open & check** opens the link, then Documents so you can paste or screenshot what you see — nothing enters your tree until Approve.",
  "research.antenatiEmptyHint":
    "Empty Antenati pages are common for births after ~1865 — many towns only have older registers online. That usually means the archive, not a broken Ovix link. For later years, try FamilySearch next — log in in your browser first (free account), then click Open.",
  "research.build": "Build search links",
  "research.rebuild": "Rebuild links",
  "research.rebuildAria": "Rebuild search links",
  "research.checkSampleLines": "Check sample lines",
  "research.openDocuments": "Open Documents →",

  // The find checklist.
  "research.checklistTitle": "Find checklist (HITL candidates — you still approve)",
  "research.checklistHint":
    "Each row is a type-gate candidate on a redacted catalog line: verdict candidate, needs_human true. This list does not write truth.ged.",
  "research.checklistType": "Type: **{label}**",
  "research.checklistAction": "Action: **{action}**",
  "research.checklistCandidate": "Candidate — you still approve.",
  "research.checklistChecks": "Checks & reasons",
  "research.checklistErrorTitle": "Find checklist error",
  "research.checklistKitNote":
    "The sidecar in kit 0.1.13 does not have the `find-checklist` subcommand. Use `uv run ovix extract find-checklist` from a git checkout.",

  // The subject choice and the chosen subject.
  "research.whoSearching": "Who are you searching for?",
  "research.subjectHintMany": "Links below are only for this person. Add someone new on Home, then Rebuild.",
  "research.subjectHintOne": "Click an Open link below. Looking for someone else? Enter them on Home, then Rebuild.",
  "research.foundSomething":
    "Found something? Save the image in {documents}, type who is on it, then **Send to Approve** — Ovix never auto-merges.",
  "research.documentsLink": "Documents",
  "research.openCheckLabel": "Open & check: {label}",
  "research.openLabel": "Open {label}",
  "research.openOnly": "Open only",
  "research.climbTitle": "~2 generations back (often still online)",
  "research.climbHint":
    "For births after ~1865, Antenati is thin for this person and often one generation back. Births about two generations back are the usual online foothold — then work forward a generation at a time.",
  "research.yearTitle": "Year-filtered Antenati (often empty after ~1865)",
  "research.yearHint":
    "If empty: Comune *copia integrale* for this birth → type names one generation back → try ~2 generations back (Nati above) or browse Matrimoni/Morti without a year.",

  // The next-action panel, the duplicate notice and the add control.
  "research.doThisNext": "Do this next",
  "research.yearsToSearch": "Years to search: **{years}**",
  "research.certificates": "Certificates: {types}",
  "research.fsLoginHint":
    "FamilySearch & Ancestry: **log in in your browser first** (FS is free), then click Open below — signed-in search is quicker and more complete.",
  "research.doneWhen": "Done when: {doneWhen}",
  "research.dupOnTree": "Already on your tree",
  "research.dupPending": "Already waiting in Approve",
  "research.openApprove": "Open Approve →",
  "research.addAnyway": "This is a different person — add anyway",
  "research.dismiss": "Dismiss",
  "research.alreadyQueued": "Already queued — open Approve →",
  "research.alreadyOnTree": "Already on your tree — open Tree.",
  "research.addToTree": "Add {first} to tree (Approve once)",
  "research.addThem": "them",
  "research.addNote":
    "Open links only search the web. Add to tree once per person — if they are already waiting or on the tree, Ovix will say so (or let you add a different person anyway).",

  // Guides.
  "research.guidesTitle": "How to use these links · words you’ll see",
  "research.guidesIntro":
    "Ovix opens your browser only. For FamilySearch and Ancestry: log in in the browser first, then click Open — Ovix never has your password. Guides:",
  "research.guideItaly": "Italian archives (Antenati / comune)",
  "research.guideUs": "US hometown ladder (census, Ellis, draft, SSA)",
  "research.guideFsAncestry": "FamilySearch & Ancestry",
  "research.guideWords": "Italian words on forms",
  "research.glossary":
    "*atto* = civil record · *comune* = municipality · *copia integrale* = full certified copy · *Nati/Matrimoni/Morti* = births/marriages/deaths · *località* = place · *tipologia* = record type",

  // The Advanced area.
  "research.advancedTitle": "Advanced — citizenship checklist, document pipeline, handwriting practice",
  "research.practiceToolsTitle": "Practice & advanced tools",
  "research.practiceToolsMuted": "— sample records, one-source search, Italian text hints",

  "research.pipelineTitle": "Doc pipeline (photos → match)",
  "research.pipelineHint":
    "Bulk-process document photos (extract → structure → index). Optional **match** scores names against your tree — candidates stay *provisional* and never write the tree. Use **Propose candidate** to queue Approve, then decide on the Approve screen.",
  "research.withMatch": "Run RapidFuzz match after structure",
  "research.runOnPhotos": "Run on photos…",
  "research.pipelineStatusButton": "Status",
  "research.auditExhibits": "Audit exhibits",
  "research.shaPlaceholder": "sha256 (processed folder)",
  "research.shaAria": "Source sha256",
  "research.matchOnly": "Match only",
  "research.candidatePlaceholder": "candidate id",
  "research.candidateAria": "Candidate id",
  "research.proposeCandidate": "Propose candidate →",

  "research.htrTitle": "Read old handwriting (practice)",
  "research.htrHint":
    "This kit uses a **practice / mock** draft — it does not truly OCR Italian handwriting yet. Use it to learn the Approve loop; for real acts, type what you see under Documents → What does this say? Drafts never go straight into the tree.",
  "research.htrHowLink": "How this works today",
  "research.htrImageLabel": "Photo or scan",
  "research.htrImagePlaceholder": "Pick a JPG/PNG from your files",
  "research.chooseImage": "Choose image…",
  "research.htrPersonLabel": "Who is this record about?",
  "research.htrChoosePerson": "Choose a person…",
  "research.htrNoPeople":
    "Your tree has nobody in it yet, so a reading would have nowhere to go. Import a GEDCOM on Home, or approve a find that adds someone first.",
  "research.runDraft": "Run practice draft",

  "research.practiceTitle": "Practice run",
  "research.practiceBadge": "Practice data",
  "research.practiceHint":
    "Runs Ovix end to end using made-up records that ship with the app, so you can see the Find → Approve loop without touching a real archive. Nothing here is a real ancestor, and none of it changes your tree.",
  "research.limitLabel": "Limit to (optional)",
  "research.limitPlaceholder": "e.g. antenati — leave blank for all",
  "research.makeChecklist": "Make checklist",
  "research.runPractice": "Run practice records (not real)",

  "research.oneSourceTitle": "Search one source",
  "research.oneSourceHint":
    "Practice mode uses fake records stored on your machine. Real online search is available for Antenati and FamilySearch and asks you to confirm first; Ancestry is practice-only. Either way the result still waits on Approve.",
  "research.sourceLabel": "Source",
  "research.portal.antenati": "Italian archives (Antenati)",
  "research.portal.ancestry": "Ancestry",
  "research.portal.fs": "FamilySearch",
  "research.taskLabel": "FamilySearch task file",
  "research.taskPlaceholder": "Usually filled by Make checklist",
  "research.pickTask": "Pick file…",
  "research.practiceSource": "Practice this source (not real)",
  "research.liveSource": "Search {portal} for real…",
  "research.liveAncestryTitle": "Ancestry is practice-mode only",
  "research.liveTitle": "Real online search — confirm required",

  "research.hintsTitle": "Italian name / place hints",
  "research.hintsHint": "Tags names and places in Italian record text. Suggestions only — nothing is added to your tree.",
  "research.hintsPlaceholder": "Paste Italian act text here",
  "research.suggest": "Suggest names & places",
  "research.hintsSample":
    "L’anno milleottocentonovanta, addì dodici di marzo, in Bisacquino, è comparso Giuseppe Rossi, contadino, il quale ha dichiarato che da Maria Bianchi, sua moglie, è nato un bambino a cui ha dato il nome di Francesco.",

  "research.reviewOnApprove": "Review finds on Approve →",

  // The status line while an action's engine run is out.
  "research.building": "Building search links…",
  "research.adding": "Sending them to Approve…",
  "research.proposing": "Sending new finds to Approve…",
  "research.makingChecklist": "Making the checklist of next steps…",
  "research.runningPractice": "Running the practice records…",
  "research.searching": "Searching {portal}…",
  "research.drafting": "Making the practice draft…",
  "research.runningPipeline": "Running the document pipeline on your photos…",
  "research.readingPipeline": "Reading the pipeline status…",
  "research.auditing": "Auditing the exhibits…",
  "research.matching": "Matching names against your tree…",
  "research.proposingCandidate": "Proposing the candidate…",
  "research.checkingLines": "Checking the sample lines…",
  "research.suggestingHints": "Looking for names and places…",

  // Lines.
  "research.pickProjectOnHome": "Pick a project on Home first",
  "research.pickProjectFirst": "Pick a project first",
  "research.linksStillHere": "Links still here — click Open again anytime (opens in your browser).",
  "research.unclear":
    "I couldn't tell who to search for.\n\nOn Home or Documents, enter their name plus a town or birth year (Name / Town / Year fields — not a free sentence).",
  "research.noPeople":
    "No people found yet.\n\nOn Home or Documents, enter a name plus a town or birth year, then Find again.",
  "research.readyMany":
    "Ready · {count} people — showing links for {name}. Pick someone else above if needed.",
  "research.readyOne": "Ready — click the first Open link for {first} (opens in your browser; links stay here).",
  "research.opened":
    "Opened in your browser — come back here; the link list stays put. Opening a site does not send anyone to Approve.",
  "research.openedCheck": "Opened {label}. On Documents, paste or Read screenshot from that page.",
  "research.openFailed": "{message}\n\nIf this keeps failing, Rebuild links and try the first “browse” Antenati link.",
  "research.waitingInApprove": "{name} is waiting in Approve — confirm once.",
  "research.sentToApprove": "sent {count} new find(s) to Approve",
  "research.needsPerson": "{count} find(s) are waiting for you to say who they are about",
  "research.pendingReady": "{count} suggestion(s) ready on Approve",
  "research.noPending": "no suggestions waiting on Approve yet",
  "research.checklistReady": "Checklist ready · {count} next step(s)",
  "research.savedUnder": " saved under {folder}",
  "research.practiceFinished":
    "Practice run finished · {count} made-up find(s) saved. These are sample records shipped with Ovix, not real archive results, and they never change your tree",
  "research.fsNeedsTask": "FamilySearch needs a task file — click “Make checklist” first, or pick a task…",
  "research.ancestryPracticeOnly":
    "Ancestry is practice-only in this version. Use “Practice this source”, or switch to Antenati or FamilySearch for a real search (you will be asked to confirm).",
  "research.liveQuestion":
    "This will search {portal} for real (not the practice sample).\n\nResults still need your Approve before they enter the tree.\n\nContinue?",
  "research.realSearch": "Real search · {portal}",
  "research.practiceSearch": "Practice search · {portal} · made-up sample record, not a real archive result",
  "research.findPacket": " · find {packet}",
  "research.pickTaskTitle": "Choose a research task JSON",
  "research.taskFilter": "Task JSON",
  "research.pickImageTitle": "Choose a document image",
  "research.imagesFilter": "Images",
  "research.pickPhotosTitle": "Choose document photos (images only)",
  "research.needImage": "Choose a photo or scan of an old record first",
  "research.needPersonNoPeople":
    "There is nobody in your tree yet, so a reading has nowhere to go.\n\nImport a GEDCOM on Home first, or approve a find that adds someone — then come back and read the handwriting.",
  "research.needPerson": "Choose who this record is about first. Ovix needs a person before a reading can go to Approve.",
  "research.draftReadyId": "Practice handwriting draft ready ({packet}) — not real OCR",
  "research.draftReady": "Practice handwriting draft ready — not real OCR",
  "research.noImages": "No images selected",
  "research.pipelineDone": "Doc pipeline {status}",
  "research.pipelineDefaultStatus": "done",
  "research.pipelineJob": " ({job})",
  "research.pipelineMatchOn": " · match on",
  "research.pipelineTail": " — candidates stay provisional; Approve still required",
  "research.pipelineStatusShown": "Pipeline status",
  "research.matchNeedsSha": "Match needs a 64-character sha256 from processed/{sha}/",
  "research.matchShown": "Match candidates (PROVISIONAL — review band only)",
  "research.auditShown": "Exhibit audit — see the result below",
  "research.auditCovered": "Exhibit audit — all claims covered",
  "research.proposeNeeds": "Propose needs sha256 + candidate id from candidates.json",
  "research.candidateProposed": "Candidate proposed → pending packet (Approve required for truth.ged)",
  "research.checklistFailed": "Find checklist failed: {text}",
  "research.checklistExpectedArray": "Expected array from find.checklist",
  "research.checklistParseError": "Find checklist parse error: {message}",
  "research.checklistRows": "Find checklist — {count} candidate row(s). Each row stays a candidate; you still approve.",
  "research.checklistCallError": "Find checklist error: {message}",
  "research.hintsNeedText": "Paste Italian act text first",
  "research.hintsDefaultMode": "mock",
  "research.hintsTags": "Italian hints ({mode}): {count} name/place tag(s)",
  "research.hintsNone": "Italian hints ({mode}): no tags found",
  "research.hintsTail": " — suggestions only, not added to your tree",
};
