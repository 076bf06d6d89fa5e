// The error line and the status line every screen keeps.
export function ErrorLine({ text, alert = true }: { text: string | null | undefined; alert?: boolean }) {
  if (!text) return null;
  return (
    <div className="ovix-banner ovix-banner-error" role={alert ? "alert" : undefined} data-ovix-line="error">
      {text}
    </div>
  );
}

export function StatusLine({ text }: { text: string | null | undefined }) {
  if (!text) return null;
  return (
    <div className="ovix-banner ovix-banner-status" role="status" data-ovix-line="status">
      {text}
    </div>
  );
}
