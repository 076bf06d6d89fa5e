// Fixed addresses and the kit's identity, as the desktop program is configured with them.

declare const __OVIX_PRODUCT_WEB_ORIGIN__: string;

/**
 * The product's own web site: guides, support pages, kit downloads and the update manifest. A
 * build setting (the OVIX_PRODUCT_WEB_ORIGIN cache variable of the CMake build, which also puts
 * it into the program's content security policy); "https://ovix.app" unless the build says
 * otherwise.
 */
export const PRODUCT_WEB_ORIGIN: string = __OVIX_PRODUCT_WEB_ORIGIN__;

/** This kit's version and build, compared with the published manifest. */
export const KIT_VERSION = "0.1.14";
export const KIT_BUILD = 24;
