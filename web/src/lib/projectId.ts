// The application's project-id rule: 1 to 64 characters, a lower-case letter or digit first, then
// lower-case letters, digits, "_" or "-". An id that passes is always safe as one folder name.
const PROJECT_ID = /^[a-z0-9][a-z0-9_-]{0,63}$/;

/** Whether the application would accept this id as it stands (nothing is trimmed). */
export function isProjectId(id: string): boolean {
  return PROJECT_ID.test(id);
}
