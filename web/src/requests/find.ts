// Find: "playbook.plan", "find.plan", "find.checklist".
import { send } from "./send";

export function playbookPlan(projectId: string) {
  return send("playbook.plan", projectId);
}

export function findPlan(projectId: string) {
  return send("find.plan", projectId);
}

export function findChecklist(projectId: string) {
  return send("find.checklist", projectId);
}
