#pragma once
// Where the openers may send the user: the research sites of the Find screen and the domain of
// the site-hosting service that publishes family sites. Fixed at build time.
#include <string_view>

namespace ovix::services {

// The research sites, as embedded JSON: "hosts" is the list, each entry allowing itself and
// its sub-domains; "note" is for the reader only.
inline constexpr std::string_view kResearchHttpsHostsJson = R"json({
  "note": "Research sites the Find screen may open in the browser. An address is allowed when its host is one of these names or ends with a dot followed by one of them.",
  "hosts": [
    "familysearch.org",
    "ancestry.com",
    "antenati.cultura.gov.it",
    "italiangen.org",
    "heritage.statueofliberty.org",
    "stevemorse.org",
    "cognomix.it",
    "census.gov",
    "uscis.gov",
    "ssa.gov"
  ]
})json";

// The domain under which the site-hosting service publishes sites (each site is a sub-domain).
inline constexpr std::string_view kPagesHostingDomain = "pages.dev";

}  // namespace ovix::services
