// Runs inside the real page: the user clicks between a large project and a small one on Home,
// many times as fast as the page takes the clicks, once ending on each. The frame must show the
// status of the last project chosen, whatever the reads still out answer meanwhile.
// FLOOD (set by the test before this script) is the number of back-and-forth clicks; 0 chooses
// the large project once.
const pick = (id) => document.querySelector(`[data-ovix-open-project="${id}"]`);
if (!(await waitFor(() => pick("big") && pick("small")))) return {error: "no projects listed", page: document.body.innerText};
const frame = () => document.querySelector('[data-ovix-frame="ready"]');
const bar = () => [...document.querySelectorAll('nav[aria-label="Main"] > [data-ovix-nav]')].map((b) => b.getAttribute("data-ovix-nav"));
const drawn = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
// A read of the project asked by the script itself: the reads take turns, so it ends after every
// read that was out before it; the frame has taken their answers by the time it is drawn again.
const readAgain = (project) =>
  window.webkit.messageHandlers.ovix.postMessage({cmd: "ovix_project_status", args: {projectId: project, vaultRoot: null}});

const endOn = async (last) => {
  const other = last === "big" ? "small" : "big";
  for (let i = 0; i < FLOOD; i++) {
    pick(other).click();
    pick(last).click();
  }
  if (FLOOD === 0) pick(last).click();
  const shown = await waitFor(() => frame()?.getAttribute("data-ovix-status-for") === last);
  const again = JSON.parse(await readAgain(last));
  await drawn();
  return {
    shown: Boolean(shown),
    statusFor: frame()?.getAttribute("data-ovix-status-for"),
    chosen: document.querySelector("[data-ovix-project]")?.getAttribute("data-ovix-project"),
    bar: bar(),
    people: again.ok ? again.value.indiCount : again.error,
  };
};
const result = {};
if (FLOOD === 0) {
  result.big = await endOn("big");
} else {
  result.small = await endOn("small");
  result.big = await endOn("big");
}
return result;
