// The heading of the Home screen.
export function HeaderPanel({ heading }: { heading: string }) {
  return <h2 className="ovix-heading text-xl">{heading}</h2>;
}
