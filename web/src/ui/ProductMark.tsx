// The product mark: three stacked cards turned to the left, the front one with a tricolour band.
// It stands beside the product's name, which says what it is: assistive technology skips it.
export function ProductMark({ size = 28 }: { size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 1024 1024" aria-hidden="true" className="shrink-0 rounded">
      <rect width="1024" height="1024" fill="#F5F2EB" />
      <g fill="#F5F2EB" stroke="#1A1C20" strokeWidth="40" strokeLinejoin="round">
        <rect x="300" y="200" width="440" height="580" rx="56" transform="rotate(-14 520 490)" />
        <rect x="270" y="235" width="440" height="580" rx="56" transform="rotate(-14 490 525)" />
        <rect x="240" y="270" width="440" height="580" rx="56" transform="rotate(-14 460 560)" />
      </g>
      <g transform="rotate(-14 460 560)">
        <rect x="540" y="320" width="36" height="90" fill="#009246" />
        <rect x="576" y="320" width="36" height="90" fill="#FFFFFF" />
        <rect x="612" y="320" width="36" height="90" fill="#CE2B37" />
      </g>
    </svg>
  );
}
