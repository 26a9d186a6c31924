/*
 * Holds the search criteria and converts them to and from the criteria file. A file is the
 * signature, a 4-byte body length and then the body. writeBody and readBody must list the fields
 * in the same order, because that order is the format. Reading always goes through readFile, which
 * parses into a fresh record and replaces this one only on success.
 */
#include "find/FindCriteria.h"

#include "foundation/BoskFile.h"
#include "foundation/MemBlock.h"
#include "foundation/WholeFile.h"

#include <cstring>
#include <string>

// All 13 bytes, the trailing zero included, are written and compared.
const char FindCriteria::kSignature[13]
    = { 'V', 'A', 'R', 'N', 'O', 'C', 'R', 'I', 'T', '1', '.', '0', '\0' };

namespace {

// Texts are indexed by TypeIndex 0 to 12, so this order must follow that enum.
const char* const kTypeList[]
    = { "All pages", "Invalid pages", "All links", "FTP links", "HTTP links", "Images", "ImageMap links",
          "News links", "Mail links", "Gopher links", "Frames", "Java Applets", "ActiveX controls" };

// A content name longer than this is cut when a list is read.
const int kContentNameLimit = 255;

// Bytes after the signature: the 4-byte body length.
const int kHeaderLength = 13 + 4;

// The smallest encoding of one content entry: an empty counted string and
// its 4-byte state.
const int kSmallestEntry = 1 + 4;

} // namespace

// Gives "" for any index outside 0 to 12, file-type entries included.
const char* FindCriteria::typeListText(int index)
{
    return index >= 0 && index < kFirstFileType ? kTypeList[index] : "";
}

// The order must match kTypeOfContent in CandidateTest.cpp, because bit i of
// PageFacts::presentTypes stands for entry i.
const std::vector<const char*>& FindCriteria::fixedContentNames()
{
    static const std::vector<const char*> names { "FTP links", "Images", "ImageMaps", "News links",
        "Mail links", "Gopher links", "Frames", "Java Applets", "ActiveX controls" };
    return names;
}

bool FindCriteria::compare(int actual, int op, int value)
{
    switch (op) {
    case kEqual:
        return actual == value;
    case kLess:
        return actual < value;
    case kLessOrEqual:
        return actual <= value;
    case kGreater:
        return actual > value;
    case kGreaterOrEqual:
        return actual >= value;
    case kNotEqual:
        return actual != value;
    default:
        return false;
    }
}

FindCriteria::FindCriteria()
{
    reset();
}

// Only the title is searched by default, and every numeric criterion is off (-1). fileName is not
// cleared, so a reset record still saves to and loads from the same file.
void FindCriteria::reset()
{
    content.clear();
    typeText.clear();
    text.clear();
    referenceUrl.clear();
    author.clear();
    description.clear();
    fileName.clear();
    typeIndex = kAllPages;
    maxResults = -1;
    inTitle = 1;
    inUrl = inBody = wholeWord = matchCase = noDuplicates = allWords = 0;
    // No numeric criterion until the window or the wizard sets one.
    sizeValue = linksValue = childrenValue = parentsValue = externalValue = -1;
    sizeOp = linksOp = childrenOp = parentsOp = externalOp = kEqual;
    ratedCheck = violateCheck = ratedWanted = violateWanted = 0;
    savedAt = LocalTimeRecord();
}

void FindCriteria::copyFrom(const FindCriteria& other)
{
    if (&other == this)
        return;
    // The assignment that follows replaces every field anyway, fileName included.
    reset();
    *this = other;
}

void FindCriteria::setText(
    const Str& s, int url, int title, int body, int whole, int exactCase, int unique, int every)
{
    text = s;
    inUrl = url;
    inTitle = title;
    inBody = body;
    wholeWord = whole;
    matchCase = exactCase;
    noDuplicates = unique;
    allWords = every;
}

void FindCriteria::setSize(int value, int op)
{
    sizeValue = value;
    sizeOp = op;
}

void FindCriteria::setLinks(int value, int op)
{
    linksValue = value;
    linksOp = op;
}

void FindCriteria::setChildren(int value, int op)
{
    childrenValue = value;
    childrenOp = op;
}

void FindCriteria::setParents(int value, int op)
{
    parentsValue = value;
    parentsOp = op;
}

void FindCriteria::setExternal(int value, int op)
{
    externalValue = value;
    externalOp = op;
}

void FindCriteria::setRatings(int rated, int ratedIs, int violate, int violateIs)
{
    ratedCheck = rated;
    ratedWanted = ratedIs;
    violateCheck = violate;
    violateWanted = violateIs;
}

// Appends to content without clearing it, so any earlier entries remain.
void FindCriteria::readContentList(const std::vector<ContentEntry>* items)
{
    if (!items) {
        content.push_back({ "Images", ContentEntry::kRegardless });
        return;
    }
    for (const ContentEntry& item : *items) {
        ContentEntry entry = item;
        entry.name.truncate(kContentNameLimit);
        content.push_back(entry);
    }
}

// This sequence is the file format, and readBody reads the same fields in the same order. The
// rated and violate pairs are written in file order, not in the order the members are declared.
void FindCriteria::writeBody(MemBlock& body) const
{
    body.cat(author);
    body.cat(description);
    savedAt.append(body);
    body.cat(typeText);
    body.cat(typeIndex, 4);
    body.cat(maxResults, 4);
    body.cat(text);
    for (int flag : { inUrl, inTitle, inBody, wholeWord, matchCase, noDuplicates, allWords })
        body.cat(flag, 4);
    for (int number : { sizeValue, sizeOp, linksValue, linksOp, childrenValue, childrenOp, parentsValue,
             parentsOp, externalValue, externalOp })
        body.cat(number, 4);
    // The file keeps the rated pair before the violate pair.
    for (int rating : { ratedCheck, ratedWanted, violateCheck, violateWanted })
        body.cat(rating, 4);
    body.cat(referenceUrl);
    // The entry count is stored as a 4-byte int ahead of the entries.
    body.cat(static_cast<int>(content.size()), 4);
    for (const ContentEntry& entry : content) {
        body.cat(entry.name);
        body.cat(entry.state, 4);
    }
}

void FindCriteria::writeFile(MemBlock& out) const
{
    // The body is built first so its length can be written ahead of it.
    MemBlock body;
    writeBody(body);
    out.cat(kSignature, sizeof kSignature);
    out.cat(body.len(), 4);
    out.cat(body.getAddr(), body.len());
}

// Returns 1 at the first short read. Fields read before that point stay changed, which is why
// readFile parses into a scratch record.
int FindCriteria::readBody(MemBlock& body)
{
    if (body.get(author) != 0 || body.get(description) != 0)
        return 1;
    if (savedAt.read(body) != 0 || body.get(typeText) != 0 || body.get(typeIndex, 4) != 0
        || body.get(maxResults, 4) != 0 || body.get(text) != 0)
        return 1;
    // The file keeps the rated pair before the violate pair.
    for (int* number :
        { &inUrl, &inTitle, &inBody, &wholeWord, &matchCase, &noDuplicates, &allWords, &sizeValue, &sizeOp,
            &linksValue, &linksOp, &childrenValue, &childrenOp, &parentsValue, &parentsOp, &externalValue,
            &externalOp, &ratedCheck, &ratedWanted, &violateCheck, &violateWanted }) {
        if (body.get(*number, 4) != 0)
            return 1;
    }
    int count = 0;
    if (body.get(referenceUrl) != 0 || body.get(count, 4) != 0)
        return 1;
    // A count that the body cannot hold is refused before anything is
    // reserved for it; each entry is then checked as it is read.
    if (count < 0 || count > body.len() / kSmallestEntry)
        return 1;
    content.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        ContentEntry entry;
        if (body.get(entry.name) != 0 || body.get(entry.state, 4) != 0)
            return 1;
        content.push_back(entry);
    }
    return 0;
}

int FindCriteria::readFile(const char* data, int length)
{
    if (!data || length < kHeaderLength || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return 1;
    MemBlock header(data + sizeof kSignature, 4);
    int bodyLength = 0;
    // The body must fit in what follows the 17-byte header; any bytes after it are ignored. For
    // example, length 100 allows a body length of at most 83.
    if (header.get(bodyLength, 4) != 0 || bodyLength < 0 || bodyLength > length - kHeaderLength)
        return 1;
    MemBlock body(data + kHeaderLength, bodyLength);
    FindCriteria read;
    // fileName is not stored in the file, so it is carried over to the record that replaces this
    // one.
    read.fileName = fileName;
    if (read.readBody(body) != 0)
        return 1;
    *this = std::move(read);
    return 0;
}

// Rebuilds a full image from the signature and the body returned by file.read, with that body's
// own length in the header. It is then parsed by readFile, so the same checks apply.
int FindCriteria::load()
{
    InputBoskFile file;
    if (file.open(fileName) != 0)
        return 1;
    char signature[sizeof kSignature];
    if (file.readExact(signature, sizeof signature) != 0)
        return 1;
    MemBlock body;
    if (file.read(body) != 0)
        return 1;
    MemBlock whole;
    whole.cat(signature, sizeof signature);
    whole.cat(body.len(), 4);
    whole.cat(body.getAddr(), body.len());
    return readFile(whole.getAddr(), whole.len());
}

int FindCriteria::save()
{
    // An empty fileName fails before anything changes.
    if (fileName.len() == 0)
        return 1;
    LocalTimeRecord previous = savedAt;
    // savedAt is set before the image is built so the new time is written. On a failed write it is
    // restored, so the record does not claim a save that never happened.
    savedAt = LocalTimeRecord::now();
    MemBlock image;
    writeFile(image);

    if (writeWholeFile(fileName, image.getAddr(), static_cast<size_t>(image.len())) != 0) {
        savedAt = previous;
        return 1;
    }
    return 0;
}
