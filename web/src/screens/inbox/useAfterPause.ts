// A project the screen reads for only once it has stood a moment: null until `ms` milliseconds
// have passed since it became the current one, and null again at once when it changes (also back
// to one before), so that leaving a project before the pause is over cancels its read.
import { useEffect, useState } from "react";

export function useAfterPause(projectId: string, ms: number): string | null {
  const [settled, setSettled] = useState<string | null>(null);
  // Reset while drawing, so that no frame reads for a project already left.
  const [seen, setSeen] = useState(projectId);
  if (seen !== projectId) {
    setSeen(projectId);
    setSettled(null);
  }
  useEffect(() => {
    const timer = setTimeout(() => setSettled(projectId), ms);
    return () => clearTimeout(timer);
  }, [projectId, ms]);
  return settled === projectId ? settled : null;
}
