// Runs inside the real page for approve_secrets_test.cpp, which puts a line `const PLAN = "…";`
// before this text. Reveals the secret on Secrets (the test answers the native question) and
// gets it copied by a real key press on "Copy (explicit)"; then, with PLAN "clear", clears it with
// "Clear from UI", reveals and copies it again, and waits for the window to be closed; with PLAN
// "close" it waits for that at once. Each step tells the test through the document title and
// goes on when the test presses Escape.
const pane = (id) => document.querySelector(`[data-ovix-pane="${id}"]`);
const button = (root, label) => [...root.querySelectorAll("button")].find((b) => b.textContent === label) ?? null;
const statusOf = (id) => pane(id)?.querySelector('[data-ovix-line="status"]')?.textContent ?? "";
const setValue = (field, value) => {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(field, value);
  field.dispatchEvent(new Event("input", {bubbles: true}));
};
// Tells the test that `step` is reached, and answers once it pressed Escape (after the key's own
// handling, so that nothing the script does next happens inside it).
const told = (step) => {
  const escaped = new Promise((resolve) => {
    const listener = (e) => {
      if (e.key !== "Escape") return;
      window.removeEventListener("keydown", listener);
      setTimeout(resolve);
    };
    window.addEventListener("keydown", listener);
  });
  document.title = step;
  return escaped;
};

const choose = await waitFor(() => document.querySelector('[data-ovix-open-project="fam"]'));
if (!choose) return {error: "no project to choose", page: document.body.innerText};
choose.click();
await waitFor(() => document.querySelector('[data-ovix-project="fam"]'));
const secrets = await openScreen("secrets");
if (!secrets) return {error: "Secrets did not open", page: document.body.innerText};
if (!(await waitFor(() => secrets.querySelector('[data-ovix-secret="sec_0001"]')))) {
  return {error: "no registry entry", status: statusOf("secrets")};
}

const revealed = () => secrets.querySelector("[data-ovix-secrets-revealed]");
// Reveals the secret behind the question and the passphrase, and has the user copy it.
const revealAndCopy = async (n) => {
  const reveal = button(secrets.querySelector('[data-ovix-secret="sec_0001"]'), "Reveal…");
  await waitFor(() => !reveal.disabled);
  document.title = `secret-asking-${n}`;
  reveal.click();
  const dialog = await waitFor(() => document.querySelector("dialog[data-ovix-passphrase]"));
  if (!dialog) return `no passphrase dialog: ${statusOf("secrets")}`;
  setValue(dialog.querySelector('input[type="password"]'), "app-passphrase-42");
  button(dialog, "Reveal").click();
  if (!(await waitFor(revealed))) return `nothing revealed: ${statusOf("secrets")}`;
  button(revealed(), "Copy (explicit)").focus();
  document.title = `secret-copy-ready-${n}`;
  if (!(await waitFor(() => statusOf("secrets").startsWith("Copied once")))) return "not copied";
  await told(`secret-copied-${n}`);
  return null;
};

const failed = await revealAndCopy(1);
if (failed) return {error: failed};
if (PLAN === "clear") {
  button(revealed(), "Clear from UI").click();
  await waitFor(() => !revealed());
  await told("secret-cleared");
  const again = await revealAndCopy(2);
  if (again) return {error: again};
}
// The test closes the window now, as the user does with the window manager's close button.
document.title = "secret-closing";
await sleep(150000);
return {error: "the window was not closed"};
