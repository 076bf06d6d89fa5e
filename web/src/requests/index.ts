// Every engine request the page sends is built in one of these files, named by area like the
// readers of the answers (bridge/readers/<area>.ts): which command, whether it names the
// project, which arguments with which fixed values, and which refuse to go out without a
// confirmation token. Each builder adds the custom vault folder and answers the EngineResponse.
// The page's preferences are in pageSettings.ts.
export * from "./projects";
export * from "./proposals";
export * from "./share";
export * from "./find";
export * from "./citizenship";
export * from "./runs";
export * from "./pipeline";
export * from "./kit";
