// Shapes the desktop program answers or reads. Field names are the wire names.

/** An engine request of the page. Members are written in this order. */
export interface OvixRequest {
  cmd: string;
  projectId?: string;
  args: Record<string, unknown>;
  vaultRoot?: string;
}

export interface EngineResponseError {
  code: string;
  message: string;
  stderr?: string;
}

export interface EngineResponseMeta {
  argv: string[];
  exitCode: number;
  durationMs: number;
}

export interface EngineResponse {
  ok: boolean;
  data?: unknown;
  error?: EngineResponseError;
  meta: EngineResponseMeta;
}

export interface EngineStatus {
  ok: boolean;
  tier: "ready" | "dev" | "broken" | "missing" | string;
  via?: string | null;
  program?: string | null;
  error?: string | null;
}

export interface ProjectPerson {
  name: string;
  xref: string;
}

export interface ProjectStatus {
  hasPeople: boolean;
  hasTruth: boolean;
  indiCount: number;
  pendingProposals: number;
  people: ProjectPerson[];
  projectId: string;
  vaultRoot: string;
}

export interface PickFilesFilter {
  name: string;
  extensions: string[];
}

export interface PickFilesOpts {
  title?: string;
  filters?: PickFilesFilter[];
}

export interface PlatformOcrResult {
  text: string;
  provider: string;
  confidence_notes: string[];
  lines: string[];
}
