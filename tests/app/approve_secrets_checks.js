// Runs inside the real page with the fake engine: chooses the project, adds a suggestion to the
// tree on Approve (the test answers the native question with Yes once the title says
// "ovix-test-asking"), then adds a secret on Secrets through the passphrase dialog.
const pane = (id) => document.querySelector(`[data-ovix-pane="${id}"]`);
const button = (root, label) => [...root.querySelectorAll("button")].find((b) => b.textContent === label) ?? null;
const statusOf = (id) => pane(id)?.querySelector('[data-ovix-line="status"]')?.textContent ?? "";
// Sets a field the way typing does, so that the page's state follows.
const setValue = (field, value) => {
  const proto = field instanceof HTMLSelectElement ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(proto, "value").set.call(field, value);
  field.dispatchEvent(new Event(field instanceof HTMLSelectElement ? "change" : "input", {bubbles: true}));
};

const result = {};
const choose = await waitFor(() => document.querySelector('[data-ovix-open-project="fam"]'));
if (!choose) return {error: "no project to choose", page: document.body.innerText};
choose.click();
await waitFor(() => document.querySelector('[data-ovix-project="fam"]'));

await openScreen("approve");
const card = await waitFor(() => pane("approve").querySelector('[data-ovix-proposal="prop_1"]'));
if (!card) return {error: "no suggestion shown", page: pane("approve").innerText};
const add = button(card, "Add to tree");
await waitFor(() => !add.disabled);
document.title = "ovix-test-asking";
add.click();
await waitFor(() => statusOf("approve").startsWith("Added"));
result.approved = statusOf("approve");
result.treeLink = button(pane("approve"), "See it on your tree →") !== null;
result.queueAfter = pane("approve").querySelectorAll("[data-ovix-proposal]").length;

await openScreen("secrets");
const secrets = pane("secrets");
await waitFor(() => statusOf("secrets").startsWith("registry ok"));
const form = secrets.querySelector("[data-ovix-secrets-add]");
const [person, value] = form.querySelectorAll("input");
setValue(person, "@I1@");
setValue(value, "078-05-1120");
await waitFor(() => !button(form, "Add…").disabled);
button(form, "Add…").click();
const dialog = await waitFor(() => document.querySelector("dialog[data-ovix-passphrase]"));
if (!dialog) return {...result, error: "no passphrase dialog", status: statusOf("secrets")};
result.dialogTitle = dialog.querySelector("h2").textContent;
result.dialogFocused = document.activeElement === dialog.querySelector('input[type="password"]');
setValue(dialog.querySelector('input[type="password"]'), "app-passphrase-42");
button(dialog, "Add secret").click();
await waitFor(() => statusOf("secrets").endsWith("— 1 entry (last4 only)"));
result.secretStatus = statusOf("secrets");
result.registry = [...secrets.querySelectorAll("[data-ovix-secret] td")].map((cell) => cell.textContent);
const stored = (s) => Object.keys(s).map((k) => `${k}=${s.getItem(k)}`);
const everything = [document.documentElement.outerHTML, ...stored(localStorage), ...stored(sessionStorage)].join("\n");
result.secretLeft = ["078-05-1120", "app-passphrase-42"].filter((s) => everything.includes(s));
return result;
