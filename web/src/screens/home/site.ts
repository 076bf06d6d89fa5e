// Pages of the product's own web site that Home points to, and how the texts write an address.
import { PRODUCT_WEB_ORIGIN } from "../../config";

export const SUPPORT_PAGE = "/support/";
/** The kit's download pages: this one for the Mac, with "windows/" or "linux/" for the others. */
export const KIT_PAGE = "/kit/v0.1.0/";

/** An address of the site, and the same address as the texts show it (without its scheme). */
export function siteLink(path: string): { href: string; shown: string } {
  const href = `${PRODUCT_WEB_ORIGIN}${path}`;
  return { href, shown: href.replace(/^[a-z][a-z0-9+.-]*:\/\//i, "") };
}
