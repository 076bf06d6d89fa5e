// Texts of the modules that several screens share (saved note, active subject, device words).
export const workflowTexts: Record<string, string> = {};
