// Runs inside the real page before the Find checks: makes "rossi-family" the selected project,
// as choosing it on Home does, for the next start of the program.
window.localStorage.setItem("ovix.selectedProjectId", "rossi-family");
return {seeded: window.localStorage.getItem("ovix.selectedProjectId")};
