// @vitest-environment happy-dom
// Home's first drawing against the first client render that takes it over, in React's
// development build, which reports every difference (texts, elements and attributes alike),
// with a stored project and folder that the first drawing cannot know.
import { act } from "react";
import { hydrateRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { resetProjectListCache } from "./engine";
import { Page } from "./page";
import { prerenderPage } from "./prerender";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;

beforeEach(() => {
  resetProjectListCache();
  window.localStorage.clear();
  window.localStorage.setItem("ovix.selectedProjectId", "stored-proj");
  window.localStorage.setItem("ovix.vaultRoot", "/srv/vault");
  // The bridge: every call stays out (the started page's state comes from storage alone here).
  window.webkit = { messageHandlers: { ovix: { postMessage: () => new Promise(() => {}) } } };
});

afterEach(async () => {
  await act(async () => root?.unmount());
  root = null;
  vi.restoreAllMocks();
});

it("the first client render draws what the build drew, then the stored state comes in", async () => {
  const drawn = prerenderPage();
  // Drawn as the page before it has started, whatever the storage holds.
  expect(drawn).toContain('inert=""');
  expect(drawn).not.toContain("data-ovix-");
  expect(drawn).not.toContain("stored-proj");
  expect(drawn).not.toContain("/srv/vault");

  const container = document.createElement("div");
  container.innerHTML = drawn;
  document.body.append(container);
  const heading = container.querySelector("h1");
  const errors: unknown[] = [];
  const logged = vi.spyOn(console, "error").mockImplementation(() => {});
  await act(async () => {
    root = hydrateRoot(container, <Page />, { onRecoverableError: (error) => errors.push(error) });
  });

  expect(errors).toEqual([]);
  expect(logged.mock.calls).toEqual([]);
  expect(container.querySelector('[data-ovix-pane="home"] h1[data-ovix-screen-heading]')).toBe(heading);
  expect(container.querySelector("[inert]")).toBeNull();
  expect(container.querySelector('[data-ovix-frame="ready"]')).not.toBeNull();
  expect(container.querySelector('[data-ovix-project="stored-proj"]')).not.toBeNull();
  expect(container.querySelector<HTMLInputElement>("#vault-root")?.value).toBe("/srv/vault");
  container.remove();
});
