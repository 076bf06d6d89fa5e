// Readers of engine `data`, one file per area; a command's reader is in the file named like its
// request builders (requests/<area>.ts). The engine's answer reaches the page either as parsed
// JSON or as its text wrapped in an object ({path}, {raw}, {path, raw}); every reader accepts
// both and never throws: what it cannot read becomes the record's empty value.
export * from "./shapes";
export * from "./projects";
export * from "./proposals";
export * from "./share";
export * from "./find";
export * from "./pipeline";
export * from "./citizenship";
export * from "./runs";
export * from "./secrets";
