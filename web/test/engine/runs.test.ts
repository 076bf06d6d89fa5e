import { describe, expect, it } from "vitest";
import * as R from "../../src/engine";

const raw = (text: string) => ({ raw: text });

describe("runs", () => {
  it("readCassetteRun", () => {
    const counted = R.readCassetteRun(raw("Cassette run: 3 evidence packets\n  ep_1 → a \n\n ep_2 → b"));
    expect(counted).toEqual({
      packetCount: 3,
      lines: ["Cassette run: 3 evidence packets", "ep_1 → a", "ep_2 → b"],
      summary: "Cassette run: 3 evidence packets\nep_1 → a\nep_2 → b",
    });
    expect(R.readCassetteRun("wrote ep_9\nother\n→ x").packetCount).toBe(2);
    const many = Array.from({ length: 15 }, (_, i) => `line ${i}`).join("\n");
    expect(R.readCassetteRun(many).summary.split("\n")).toHaveLength(12);
    expect(R.readCassetteRun({ packets: 2 }).lines).toEqual(["{", '"packets": 2', "}"]);
  });

  it("portal run, handwriting job and annotation", () => {
    expect(R.readPortalRun(raw('ran\n{"packet_id":"ep_1","packetPath":"/p","mode":"cassette"}'))).toEqual({
      packetId: "ep_1",
      packetPath: "/p",
      mode: "cassette",
      jsonPreview: JSON.stringify({ packet_id: "ep_1", packetPath: "/p", mode: "cassette" }, null, 2),
    });
    // Text without JSON stays the wrapped object, which is shown as it is.
    expect(R.readPortalRun(raw("plain output"))).toEqual({
      packetId: null,
      packetPath: null,
      mode: null,
      jsonPreview: JSON.stringify({ raw: "plain output" }, null, 2),
    });
    expect(R.readPortalRun("plain output").jsonPreview).toBe("plain output");
    expect(R.readPortalRun(undefined).jsonPreview).toBeNull();

    const job = R.readHtrSubmit({ jobId: "j1", packet_id: "ep", transcript: "x".repeat(300) });
    expect(job.jobId).toBe("j1");
    expect(job.packetId).toBe("ep");
    expect(job.transcriptPreview).toBe("x".repeat(240));

    const note = R.readAnnotate({ mode: "mock", entities: [{ label: "PER", text: "Maria" }, { text: "Lucca" }, { label: "X", text: "" }] });
    expect(note).toMatchObject({ mode: "mock", entityCount: 2, lines: ["[PER] Maria", "[?] Lucca"] });
  });
});
