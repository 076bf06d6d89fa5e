import { describe, expect, it } from "vitest";
import { markedSegments } from "./Marked";

describe("markedSegments", () => {
  it.each([
    ["no marks", "plain words", [{ kind: "plain", text: "plain words" }]],
    [
      "bold and code",
      "A **Cloudflare** account or `wrangler login`.",
      [
        { kind: "plain", text: "A " },
        { kind: "bold", text: "Cloudflare" },
        { kind: "plain", text: " account or " },
        { kind: "code", text: "wrangler login" },
        { kind: "plain", text: "." },
      ],
    ],
    [
      "marks side by side, at both ends",
      "**Turn on login** → **Check first**",
      [
        { kind: "bold", text: "Turn on login" },
        { kind: "plain", text: " → " },
        { kind: "bold", text: "Check first" },
      ],
    ],
    [
      "italic beside bold, placeholders left for the values",
      "Search *atti* for **{years}**",
      [
        { kind: "plain", text: "Search " },
        { kind: "italic", text: "atti" },
        { kind: "plain", text: " for " },
        { kind: "bold", text: "{years}" },
      ],
    ],
    ["an unclosed mark stays plain", "a **b and `c", [{ kind: "plain", text: "a **b and `c" }]],
    ["code holding angle brackets", "`ovix-<project>`", [{ kind: "code", text: "ovix-<project>" }]],
  ])("%s", (_name, text, segments) => {
    expect(markedSegments(text)).toEqual(segments);
  });
});
