// Home's first drawing, made at build time: the served page shows Home before any of its scripts
// has run, and React takes that drawing over without a mismatch (a mismatch is reported as a
// recoverable error and the drawing is thrown away and made again: both fail here).
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe } from "node:test";
import { DIST, ScriptedShell, harnessForTests, it, paneOf, until, within } from "./harness.mjs";

const harness = harnessForTests();

/** Holds every script of the page until `release` is called; `asked` is how many were asked for. */
function holdScripts(page) {
  const held = { asked: 0, release: () => {} };
  const released = new Promise((resolve) => (held.release = resolve));
  const routed = page.route(/\/assets\/[^/]+\.js$/, async (route) => {
    held.asked++;
    await released;
    await route.continue();
  });
  return { held, routed };
}

describe("Home drawn at build time", () => {
  it("the built index.html holds the drawing as markup alone", () => {
    const html = readFileSync(join(DIST, "index.html"), "utf8");
    const root = html.slice(html.indexOf('<div id="root">'));
    assert.match(root, /<h1[^>]*>Home<\/h1>/);
    // No inline script or style element: the policy admits scripts by file hash alone, and a style
    // hash would switch off the inline styles it allows.
    assert.doesNotMatch(html, /<style\b/i);
    for (const tag of html.match(/<script\b[^>]*>/gi) ?? []) assert.match(tag, /\bsrc=/, tag);
  });

  // The stored project and folder are what the first drawing cannot know: a first client render
  // that read them would not match it.
  for (const { name, project, folder } of [
    { name: "with a stored project and a custom folder", project: "fam", folder: "/srv/vault" },
    { name: "with nothing stored" },
  ]) {
    it(`shows Home before any script has run, then takes it over as it is (${name})`, async () => {
      const shell = new ScriptedShell();
      const localStorage = folder ? { "ovix.vaultRoot": folder } : {};
      let scripts;
      const opening = harness.open(shell, {
        project,
        localStorage,
        prepare: async (page) => {
          scripts = holdScripts(page);
          await scripts.routed;
        },
      });
      // Caught here as well, so that a failure below does not leave it unhandled.
      opening.catch(() => {});
      await until(() => scripts?.held.asked > 0, "the page's script asked for");
      const page = harness.context.pages().at(-1);
      const drawing = page.locator("#root > .ovix-app");
      await drawing.locator("h1").waitFor();

      // Drawn with no script of the page run: nothing was asked of the shell.
      assert.equal(shell.calls.length, 0);
      assert.equal(await drawing.locator("h1").innerText(), "Home");
      assert.equal(await drawing.locator("nav button").allInnerTexts().then((b) => b.join()), "Home");
      // Nothing false before the listing: the projects are loading, no "No projects yet", and
      // neither "Start here" nor the project's own panel, which come from the stored project.
      const text = await drawing.innerText();
      assert.match(text, /Your projects\s+Refresh\s+Loading projects…/);
      for (const absent of ["No projects yet", "Start here", "Who are you looking for?"]) assert.doesNotMatch(text, new RegExp(absent));
      // Nothing there to act on yet: inert, and none of the attributes that checks look for.
      assert.equal(await drawing.getAttribute("inert"), "");
      assert.equal(await page.evaluate(() => [...document.querySelectorAll("*")].some((el) => el.getAttributeNames().some((n) => n.startsWith("data-ovix-")))), false);
      await page.evaluate(() => {
        window.__drawnAtBuild = [...document.querySelectorAll("#root *")];
      });

      scripts.held.release();
      const { problems } = await within(opening, "the page started");
      const home = paneOf(page, "home");
      assert.equal(await page.locator("#root > .ovix-app").getAttribute("inert"), null);
      // React's own errors (a recoverable mismatch included) and the page's.
      assert.deepEqual(problems, []);
      // Taken over, not drawn again: every element of the first drawing that the started page
      // still shows is the same element.
      const kept = await page.evaluate(() => {
        const heading = document.querySelector('[data-ovix-pane="home"] h1[data-ovix-screen-heading]');
        const panel = document.querySelector('[data-ovix-panel="how-it-works"]');
        return [heading, panel].map((el) => window.__drawnAtBuild.includes(el));
      });
      assert.deepEqual(kept, [true, true]);
      // Then the stored state came in.
      if (project) {
        assert.equal(await page.locator(`[data-ovix-project="${project}"]`).isVisible(), true);
        assert.equal(await home.locator(`[data-ovix-project-row="${project}"]`).count(), 1);
        assert.equal(await home.locator("#vault-root").inputValue(), folder);
        assert.ok(shell.requestsOf("project.list").every((r) => r.vaultRoot === folder));
      } else {
        assert.equal(await home.locator('[data-ovix-panel="start-here"]').isVisible(), true);
        assert.equal(await home.getByText("No projects yet", { exact: false }).isVisible(), true);
      }
      assert.equal(await home.getByText("Loading projects…").count(), 0);
      await page.close();
    });
  }
});
