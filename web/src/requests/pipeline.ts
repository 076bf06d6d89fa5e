// The document pipeline: "pipeline.run", "pipeline.status", "pipeline.match".
import { given, givenList, send, type Args, type RunOptions } from "./send";

export interface PipelineRunOptions {
  images?: readonly string[] | null;
  fromIntake?: boolean;
  shas?: readonly string[] | null;
  stages?: string | null;
  jobId?: string | null;
  withMatch?: boolean;
}

export function pipelineRun(projectId: string, options: PipelineRunOptions = {}, run?: RunOptions) {
  const args: Args = {};
  if (givenList(options.images)) args.images = [...options.images];
  if (options.fromIntake) args.fromIntake = true;
  if (givenList(options.shas)) args.shas = [...options.shas];
  if (given(options.stages)) args.stages = options.stages;
  if (given(options.jobId)) args.jobId = options.jobId;
  if (options.withMatch) args.withMatch = true;
  return send("pipeline.run", projectId, args, run);
}

export function pipelineStatus(projectId: string, run?: RunOptions) {
  return send("pipeline.status", projectId, {}, run);
}

export function pipelineMatch(projectId: string, sha: string, run?: RunOptions) {
  return send("pipeline.match", projectId, { sha }, run);
}
