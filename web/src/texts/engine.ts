// Texts that go with engine answers wherever they are shown: the bridge's own failures, engine
// error texts and fallbacks, the missing-tree hint, person labels, reader defaults.
import replyLimit from "./replyLimit.json";

export const engineTexts: Record<string, string> = {
  "bridge.unavailable": "The desktop bridge is not available in this window.",
  "bridge.malformedReply": "malformed reply from the desktop bridge for {cmd}",
  "bridge.tooDeep": "invalid IPC message: nested deeper than {limit} levels",
  // The program refuses a reply too large with the same line (replyLimit.json).
  "bridge.tooLarge": replyLimit.tooLarge,
  "engine.unknownError": "unknown error",
  "engine.errorWithStderr": "{message}\n\n--- stderr ---\n{stderr}",
  "engine.missingTreeHint":
    "Start from your tree: on Inbox (or Home), use “Start from your tree (GEDCOM)…” to import a .ged file.",
  "engine.unattachedBlank":
    "This find is not attached to anyone yet. Open “View evidence”, then re-run it from Research with a person chosen.",
  "engine.unattachedPlaceholder":
    "This find is not attached to a person yet, so there is nowhere to add it. On Research, choose who the record is about under “Read old handwriting” and run it again — or add that person to your tree first by importing a GEDCOM on Home.",
  "engine.notAttached": "Not attached to anyone yet",
  "engine.cfConnect": "Connect Cloudflare before publishing.",
  "engine.cfConnected": "Cloudflare looks connected.",
  "engine.packetsFailed": "truth.packets failed",
  "engine.proposeFailed": "truth.propose failed",
};
