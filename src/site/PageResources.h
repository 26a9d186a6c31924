#pragma once

#include "foundation/Str.h"
#include "url/URL.h"

#include <vector>

// The style sheets and scripts a page uses: the targets of its
// <link rel="stylesheet" href> and <script src> elements. They are not links
// of the page (the page scanner does not yield them) but the link check asks
// for them as it asks for the page's images.
class PageResources {
public:
    struct Resource {
        URL target;
        const char* name; // kStyleSheet or kScript
    };

    static constexpr const char* kStyleSheet = "Style sheet";
    static constexpr const char* kScript = "Script";

    // The resources of a response (with or without its headers), read in
    // the page's character set, in document order and each target once per
    // name. Targets resolve as the page scanner resolves links: against
    // `page`, or against the page's first base element that names a web
    // address. The text of a script element is script, not markup, so tags
    // written in it are passed over. Linear in the length of the text.
    static std::vector<Resource> find(
        const Str& pageText, const URL& page, URL::PathRule rule = URL::kDirectoryRule);
};
