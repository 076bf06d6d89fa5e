// Brings the working panel into view when an action of the screen opened or filled it (its
// heading takes the focus when the control that acted leaves the view, ui/actionView). The
// scroll is made at once, in the commit that shows the panel (before the next paint), and once
// per request. A request made at the end of a read carries the mark taken when the read began,
// and is dropped when the page was scrolled since by anything but this hook: a page the user
// moved meanwhile never jumps under their hand.
import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { bringIntoView } from "../../ui/actionView";

type Position = readonly [number, number];

const position = (): Position => [window.scrollX, window.scrollY];
const samePosition = (a: Position, b: Position) => a[0] === b[0] && a[1] === b[1];

/** How often the page had been scrolled from outside when a read began. */
export type ScrollMark = number;

interface Moves {
  /** Scrolls of the page not made here. */
  count: number;
  /** Where the page was last seen to stand. */
  seen: Position;
}

/** Counts a move that no scroll event has reported yet (events come with the next frame). */
function catchUp(moves: Moves): number {
  const now = position();
  if (!samePosition(now, moves.seen)) {
    moves.count++;
    moves.seen = now;
  }
  return moves.count;
}

export function useWorkScroll(panelRef: RefObject<HTMLElement | null>, headingRef: RefObject<HTMLElement | null>) {
  const [asked, setAsked] = useState(0);
  // The mark of the pending request (null: asked for by the user's own action); undefined: none.
  const request = useRef<ScrollMark | null | undefined>(undefined);
  const moves = useRef<Moves>({ count: 0, seen: [0, 0] });

  useEffect(() => {
    const counted = moves.current;
    counted.seen = position();
    const onScroll = () => void catchUp(counted);
    window.addEventListener("scroll", onScroll, { passive: true });
    return () => window.removeEventListener("scroll", onScroll);
  }, []);

  useLayoutEffect(() => {
    const mark = request.current;
    request.current = undefined;
    if (mark === undefined) return;
    const counted = moves.current;
    if (catchUp(counted) !== mark && mark !== null) return;
    if (panelRef.current) bringIntoView(panelRef.current, headingRef.current);
    counted.seen = position();
  }, [asked, panelRef, headingRef]);

  return {
    /** The mark a read takes when it begins, for the request it makes when it ends. */
    scrollMark: (): ScrollMark => catchUp(moves.current),
    /** Asks for the scroll: for the user's own action, or with the mark of a read that ended. */
    scrollToWork: (since: ScrollMark | null = null) => {
      // A request of the user's own action is not undone by a read's in the same commit.
      if (request.current !== null) request.current = since;
      setAsked((n) => n + 1);
    },
  };
}
