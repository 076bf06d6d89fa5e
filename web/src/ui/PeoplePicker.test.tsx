// @vitest-environment happy-dom
// The people picker: its choices and search as plain functions, and, drawn in happy-dom, that it
// reads its source's people only once it needs them and only once per source, and what the
// keyboard does.
import { StrictMode, act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { matchingChoices, peopleChoices, PeoplePicker, type PeopleSource } from "./PeoplePicker";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** A source that counts how often its people are read. */
function countedSource(people: unknown): PeopleSource & { reads: number } {
  const source = {
    reads: 0,
    get people() {
      source.reads++;
      return people;
    },
  };
  return source;
}

const FAMILY = [
  { name: "Giuseppe Rossi", xref: "@I1@" },
  { name: null, xref: "@I2@" },
  { name: "  ", xref: "@I3@" },
  { name: "Maria Rossi Bianchi", xref: "@I4@" },
  { name: "Nobody", xref: "" },
  "junk",
  { name: "Anna Verdi", xref: "@I5@" },
];

describe("choices", () => {
  it("are the entries with an id, labelled by name and id (the bare id without a name), built once per source", () => {
    const source = countedSource(FAMILY);
    const choices = peopleChoices(source);
    expect(choices.map((c) => c.label)).toEqual(["Giuseppe Rossi (@I1@)", "@I2@", "@I3@", "Maria Rossi Bianchi (@I4@)", "Anna Verdi (@I5@)"]);
    expect(peopleChoices(source)).toBe(choices);
    expect(source.reads).toBe(1);
    expect(peopleChoices(countedSource("not a list"))).toEqual([]);
  });

  it.each<[string, string[]]>([
    ["", ["@I1@", "@I2@", "@I3@", "@I4@", "@I5@"]],
    ["rossi", ["@I1@", "@I4@"]],
    ["  ROSSI   maria ", ["@I4@"]],
    ["@i2", ["@I2@"]],
    ["rossi verdi", []],
  ])("searching %j", (query, xrefs) => {
    expect(matchingChoices(peopleChoices(countedSource(FAMILY)), query).map((c) => c.xref)).toEqual(xrefs);
  });
});

let root: Root;
let host: HTMLDivElement;
let chosen: string[];

function draw(source: PeopleSource | null, value = "") {
  return act(async () =>
    root.render(
      <StrictMode>
        <PeoplePicker id="who" label="Who is this record about?" source={source} value={value} onChange={(x) => chosen.push(x)} emptyLabel="Choose a person…" />
      </StrictMode>,
    ),
  );
}

const field = () => host.querySelector<HTMLInputElement>("#who") as HTMLInputElement;
const press = (key: string) => act(async () => void field().dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true })));
async function type(value: string) {
  await act(async () => {
    const input = field();
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")?.set?.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

beforeEach(() => {
  chosen = [];
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});

afterEach(async () => {
  await act(async () => root.unmount());
  host.remove();
});

describe("the picker", () => {
  it("reads the people only once opened, and once for every keystroke and drawing after", async () => {
    const source = countedSource(FAMILY);
    await draw(source);
    await draw(source);
    expect(source.reads).toBe(0);
    expect(field().getAttribute("aria-expanded")).toBe("false");

    await press("ArrowDown");
    expect(field().getAttribute("aria-expanded")).toBe("true");
    await type("ros");
    await type("rossi m");
    await draw(source);
    expect(source.reads).toBe(1);
    // Another answer is another source: read once more.
    const next = countedSource(FAMILY.slice(0, 2));
    await draw(next);
    expect([source.reads, next.reads]).toEqual([1, 1]);
  });

  it("chooses with the keyboard: the first match on Enter, the empty choice first when nothing is searched", async () => {
    await draw(countedSource(FAMILY));
    await type("verdi");
    expect(host.querySelector('[role="status"]')?.textContent).toBe("1 of 5 people match");
    await press("Enter");
    expect(chosen).toEqual(["@I5@"]);
    expect(field().getAttribute("aria-expanded")).toBe("false");

    // Drawn with that choice, the field shows it; Down opens on it, Up marks the empty choice.
    await draw(countedSource(FAMILY), "@I5@");
    expect(field().value).toBe("Anna Verdi (@I5@)");
    await press("ArrowDown");
    const marked = () => host.querySelector(`#${CSS.escape(field().getAttribute("aria-activedescendant") ?? "")}`)?.textContent;
    expect(host.querySelector('[role="status"]')?.textContent).toBe("5 people");
    await press("PageUp");
    expect(marked()).toBe("Choose a person…");
    await press("Enter");
    expect(chosen).toEqual(["@I5@", ""]);

    await press("ArrowDown");
    await type("nobody here");
    expect(host.querySelector('[role="status"]')?.textContent).toBe("Nobody matches");
    await press("Enter");
    await press("Escape");
    expect(field().getAttribute("aria-expanded")).toBe("false");
    expect(chosen).toEqual(["@I5@", ""]);
  });
});
