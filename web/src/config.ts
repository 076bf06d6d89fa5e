// Fixed addresses the page knows. They match the host program's configuration.

/** The product's own web site: guides, support pages, kit downloads and the update manifest. */
export const PRODUCT_WEB_ORIGIN = "https://ovix.app";

/** The origin the page itself is served from by the desktop program. */
export const PAGE_ORIGIN = "ovix://localhost";
