import { useEffect, useState } from "react";
import { invoke } from "./bridge/transport";

type Probe = { state: "waiting" } | { state: "answered"; value: unknown } | { state: "failed"; error: string };

function errorText(err: unknown): string {
  return err instanceof Error ? err.message : String(err);
}

// A first page: shows that the bundle runs under the served policy and that a call reaches the
// command table and comes back.
export function App() {
  const [probe, setProbe] = useState<Probe>({ state: "waiting" });

  useEffect(() => {
    let current = true;
    invoke("ovix_engine_status")
      .then((value) => current && setProbe({ state: "answered", value }))
      .catch((err: unknown) => current && setProbe({ state: "failed", error: errorText(err) }));
    return () => {
      current = false;
    };
  }, []);

  return (
    <main className="min-h-screen bg-base-200 p-4" data-ovix-page="placeholder">
      <div className="card mx-auto max-w-xl bg-base-100 shadow">
        <div className="card-body">
          <h1 className="card-title text-2xl">Ovix</h1>
          <p>Family research kit.</p>
          <div className="divider my-1">Engine</div>
          {probe.state === "waiting" && <span className="loading loading-dots" aria-label="Checking the engine" />}
          {probe.state === "answered" && (
            <pre data-testid="engine-status" className="overflow-auto rounded bg-base-200 p-2 text-sm">
              {JSON.stringify(probe.value, null, 2)}
            </pre>
          )}
          {probe.state === "failed" && (
            <div role="alert" data-testid="engine-error" className="alert alert-error">
              {probe.error}
            </div>
          )}
        </div>
      </div>
    </main>
  );
}
