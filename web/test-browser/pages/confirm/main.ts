// A page of its own for the browser check of the confirmation rule, built from the page's own
// modules: the question, then the token, then the gated request.
import { issueConfirmToken } from "../../../src/bridge/shellClient";
import { confirmThen } from "../../../src/frame/confirm";
import { truthApprove } from "../../../src/engine";

const out = document.querySelector<HTMLOutputElement>("#out");
document.querySelector("#approve")?.addEventListener("click", () => {
  confirmThen("Approve this suggestion into your tree?", async () =>
    truthApprove("fam", "p1", "human", await issueConfirmToken()),
  )
    .then((result) => {
      if (out) out.textContent = result === undefined ? "cancelled" : `sent: ${result.ok}`;
    })
    .catch((err: unknown) => {
      if (out) out.textContent = `failed: ${String(err)}`;
    });
});
