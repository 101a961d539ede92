#pragma once
// Outside addresses the screens open: the app's store page, the maker's social page (as a
// deep link into the social app and as a web address). Read from assets/links.json so a
// release can change them without code; built-in defaults when the file is missing.
#include <string>

struct StoreLinks
{
    std::string storePage;      ///< app-details address; "{id}" stands for the package identifier
    std::string socialDeepLink; ///< opens the maker's page in the social app
    std::string makerWebPage;   ///< the same page on the web

    /// The links of this build (loaded once from the content folder).
    static const StoreLinks& Get();
    /// Reads links.json text; missing or wrong members keep their defaults (logged).
    static StoreLinks Parse(const std::string& text, const std::string& fileName);
    /// The store page with the package identifier put in.
    std::string StorePageFor(const std::string& packageId) const;
};
