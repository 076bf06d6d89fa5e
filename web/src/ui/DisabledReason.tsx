// Why a control cannot be used now, as text beside it. A disabled control's tooltip shows only
// under the mouse; this line is there for everyone while the reason holds, and the control names
// it as its description (`aria-describedby={describedBy(id, reason)}`), so a screen reader reads
// the reason with the control.

/** The description to give the control: the line's id while there is a reason to show. */
export const describedBy = (id: string, reason: string | null | undefined) => (reason ? id : undefined);

/** The reason's line (nothing without a reason). */
export function DisabledReason({ id, reason }: { id: string; reason: string | null | undefined }) {
  if (!reason) return null;
  return (
    <p id={id} className="text-sm text-(--ovix-muted)" data-ovix-disabled-reason="">
      {reason}
    </p>
  );
}
