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
