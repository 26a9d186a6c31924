/*
 * Lists the printouts each window offers, with their labels, and moves a request whose kind the
 * window does not offer to the first kind it does.
 */
#include "printing/PrintRequest.h"

#include <algorithm>

std::vector<PrintKind> PrintRequest::offered(bool findWindow)
{
    if (findWindow)
        return { PrintKind::kFindResults };
    return { PrintKind::kPageContents, PrintKind::kPageSource, PrintKind::kEntireTree };
}

const char* PrintRequest::label(PrintKind kind)
{
    switch (kind) {
    case PrintKind::kPageContents:
        return "Selected Page Contents";
    case PrintKind::kPageSource:
        return "Selected Page HTML Source";
    case PrintKind::kEntireTree:
        return "Entire Tree";
    case PrintKind::kFindResults:
        return "Find Results";
    }
    // Reached only for a value that is none of the enumerators.
    return "";
}

PrintRequest PrintRequest::offeredOrFirst(bool findWindow) const
{
    const std::vector<PrintKind> kinds = offered(findWindow);
    PrintRequest request = *this;
    // Example: kEntireTree asked of a Find window becomes kFindResults; withAddresses is copied
    // unchanged.
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
        request.kind = kinds.front();
    return request;
}
