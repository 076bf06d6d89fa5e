// Fixed addresses the page knows. They match the desktop program's configuration.

/** The product's own web site: guides, support pages, kit downloads and the update manifest. */
export const PRODUCT_WEB_ORIGIN = "https://ovix.app";
