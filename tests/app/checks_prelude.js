// Put before every checks script of the application tests (checks_script in app_support.cpp).
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Waits for the state `find` looks for, for as long as a loaded machine may need (the test's
// own time limit ends a wait that never comes sooner).
const waitFor = async (find, ms = 90000) => {
  const end = Date.now() + ms;
  for (;;) {
    const found = find();
    if (found) return found;
    if (Date.now() > end) return null;
    await sleep(50);
  }
};
// Opens a screen as a user does (its button in the bar, else its entry in "More") and answers
// its pane once it is the current screen and its body is drawn; null when that never comes.
const openScreen = async (id) => {
  let entry = document.querySelector(`nav[aria-label="Main"] > [data-ovix-nav="${id}"]`);
  if (!entry) {
    document.querySelector('[data-ovix-nav="more"]')?.click();
    entry = await waitFor(() => document.querySelector(`[role="menu"] [data-ovix-nav="${id}"]`));
    if (!entry) return null;
  }
  entry.click();
  return waitFor(() => {
    const shown = document.querySelector(`[data-ovix-current="${id}"] [data-ovix-pane="${id}"]`);
    return shown && !shown.hidden && shown.querySelector(`[data-ovix-screen-body="${id}"]`) ? shown : null;
  });
};
