// The page's engine requests, one module per area of the engine: each command's request builder
// and the reader of its answer side by side. A builder says which command, whether it names the
// project, which arguments with which fixed values, and which refuse to go out without a
// confirmation token; it adds the custom vault folder, sends the request with the kind its caller
// gives (send.ts) and answers the EngineResponse. A reader turns the answer's `data` into a plain
// record: the engine's answer reaches the page either as parsed JSON or as its text wrapped in an
// object ({path}, {raw}, {path, raw}); every reader accepts both and never throws (shapes.ts,
// fields.ts). The page's preferences are in pageSettings.ts.
export * from "./shapes";
export * from "./projects";
export * from "./proposals";
export * from "./share";
export * from "./find";
export * from "./citizenship";
export * from "./runs";
export * from "./pipeline";
export * from "./secrets";
export * from "./kit";
