// Find: "playbook.plan", "find.plan", "find.checklist".
import { send, type RunOptions } from "./send";

export function playbookPlan(projectId: string, run?: RunOptions) {
  return send("playbook.plan", projectId, {}, run);
}

export function findPlan(projectId: string, run?: RunOptions) {
  return send("find.plan", projectId, {}, run);
}

export function findChecklist(projectId: string, run?: RunOptions) {
  return send("find.checklist", projectId, {}, run);
}
