#pragma once

#include "foundation/Str.h"
#include "site/SiteMapFile.h"

#include <vector>

class MemBlock;

// One entry of the content list: a link type or file type a page must
// contain, must not contain, or may contain regardless.
struct ContentEntry {
    enum State { kExclude = 0, kInclude = 1, kRegardless = 2 };

    Str name;
    int state = kRegardless;
};

// Everything a search of the explored site can be asked for: the kind of
// object wanted, text and where to look for it, numeric conditions on a
// page's size and connections, link types a page must or must not contain,
// rating conditions and a reference URL. It is the interchange form between
// the Find window, the wizard, the criteria file (".ifc") and the search.
class FindCriteria {
public:
    // Entries of the type list.
    enum TypeIndex {
        kAllPages = 0,
        kInvalidPages = 1,
        kAllLinks = 2,
        kFtpLinks = 3,
        kHttpLinks = 4,
        kImages = 5,
        kImageMapLinks = 6,
        kNewsLinks = 7,
        kMailLinks = 8,
        kGopherLinks = 9,
        kFrames = 10,
        kJavaApplets = 11,
        kActiveXControls = 12,
        kFirstFileType = 13, // and up: a file-type name of the site, in typeText
    };
    // Comparison operators of the numeric criteria: actual OP value.
    enum Operator {
        kEqual = 0,
        kLess = 1,
        kLessOrEqual = 2,
        kGreater = 3,
        kGreaterOrEqual = 4,
        kNotEqual = 5
    };

    // The text of each fixed entry of the type list, by index (0 to 12).
    static const char* typeListText(int index);
    // The nine fixed content names, in list order.
    static const std::vector<const char*>& fixedContentNames();
    // actual OP value; an operator outside 0 to 5 gives false.
    static bool compare(int actual, int op, int value);

    FindCriteria();

    void reset();
    void copyFrom(const FindCriteria& other);

    void setTypeText(const Str& s) { typeText = s; }
    void setTypeIndex(int i) { typeIndex = i; }
    void setMaxResults(int n) { maxResults = n; }
    void setText(const Str& s, int url, int title, int body, int whole, int exactCase, int unique, int every);
    void setSize(int value, int op);
    void setLinks(int value, int op);
    void setChildren(int value, int op);
    void setParents(int value, int op);
    void setExternal(int value, int op);
    void setRatings(int rated, int ratedIs, int violate, int violateIs);
    void setReferenceUrl(const Str& s) { referenceUrl = s; }
    void setAuthor(const Str& s) { author = s; }
    void setDescription(const Str& s) { description = s; }
    void setFileName(const Str& s) { fileName = s; }

    // Appends one content entry per (name, state) pair of a content list, in
    // order, each name cut to 255 characters. Given no list, appends the
    // single entry "Images" in state regardless.
    void readContentList(const std::vector<ContentEntry>* items);

    // Writes the record to fileName, replacing it whole (writeWholeFile), so
    // a failed save leaves any old file as it was. savedAt becomes the current local time. 0 on success,
    // else 1.
    int save();
    // Reads fileName into the record. 0 on success; 1 when the file cannot
    // be read or is not a whole criteria file, and the record is unchanged.
    int load();

    // The whole file image: signature, body length, body.
    void writeFile(MemBlock& out) const;
    // Reads a whole file image. Every count and length is checked against
    // the bytes that remain; the first short read fails. On success every
    // saved field of the record is replaced and 0 is returned; on failure 1
    // and the record is unchanged.
    int readFile(const char* data, int length);

    std::vector<ContentEntry> content;
    Str typeText;
    int typeIndex;
    int maxResults;
    Str text;
    int inUrl;
    int inTitle;
    int inBody;
    int wholeWord;
    int matchCase;
    int noDuplicates;
    int allWords;
    int sizeValue;
    int sizeOp;
    int linksValue;
    int linksOp;
    int childrenValue;
    int childrenOp;
    int parentsValue;
    int parentsOp;
    int externalValue;
    int externalOp;
    int ratedCheck;
    int violateCheck;
    int ratedWanted;
    int violateWanted;
    Str referenceUrl;
    Str author;
    Str description;
    LocalTimeRecord savedAt; // local time of the last save
    Str fileName;

    // The 13 bytes a criteria file starts with (the text and a zero byte).
    static const char kSignature[13];

private:
    void writeBody(MemBlock& body) const;
    int readBody(MemBlock& body);
};
