// Runs inside the real page: reads what an earlier run left in the page's local storage, then
// leaves something for the next run.
const before = window.localStorage.getItem("ovix-test-key");
window.localStorage.setItem("ovix-test-key", "kept");
return {before};
