/*
 * Holds the values of the Find window's criteria boxes and moves them to and from FindCriteria.
 * The constructor builds the type list, the fixed types followed by the file type names, and then
 * applies the defaults. chooseType and setValue keep the boxes consistent as they are edited.
 * readInto resets a FindCriteria and fills it from the boxes, and fillFrom does the reverse,
 * calling chooseType last. Content rows carry a state of 0 exclude, 1 include or 2 regardless.
 */
#include "core/find/FindForm.h"

#include "find/FindCriteria.h"
#include "foundation/ObjList.h"
#include "site/FileTypeTable.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Pictures of the nine fixed content rows (the link list's kinds).
const int kFixedContentImages[] = { 3, 7, 8, 5, 6, 4, 10, 9, 11 };

// Longest text a text or type box gives the criteria.
const size_t kMaxText = 255;

// An empty box, or one showing kAll, reads as value -1.
void readComparison(const FindForm::Comparison& box, int& value, int& op)
{
    value = FindForm::numberOf(box.value);
    op = box.op;
}

FindForm::Comparison comparisonFrom(int value, int op)
{
    FindForm::Comparison box;
    // -1, the criteria's value for no limit, leaves the box default-constructed.
    if (value == -1)
        return box;
    box.value = std::to_string(value);
    box.op = op;
    return box;
}

} // namespace

const std::vector<std::string>& FindForm::valueChoices()
{
    static const std::vector<std::string> choices { kAll, "1", "5", "10", "25", "50", "100" };
    return choices;
}

const std::vector<std::string>& FindForm::operatorLabels()
{
    static const std::vector<std::string> labels { "=", "<", "<=", ">", ">=", "<>" };
    return labels;
}

const std::vector<std::string>& FindForm::longOperatorLabels()
{
    static const std::vector<std::string> labels { "equal to (=)", "less than (<)",
        "less than or equal to (<=)", "greater than (>)", "greater than or equal to (>=)",
        "not equal to (<>)" };
    return labels;
}

const char* FindForm::stateText(int state)
{
    switch (state) {
    case 0:
        return "Exclude pages with this link type";
    case 1:
        return "Include pages with this link type";
    default:
        return "Show pages regardless of this link type";
    }
}

const char* FindForm::wizardStateText(int state)
{
    switch (state) {
    case 0:
        return "No";
    case 1:
        return "Yes";
    default:
        return "---";
    }
}

int FindForm::nextState(int state)
{
    switch (state) {
    case 2:
        return 1;
    case 1:
        return 0;
    default:
        return 2;
    }
}

int FindForm::numberOf(const std::string& text)
{
    // Any other text goes through atoi, so text that does not start with a number counts as 0.
    if (text.empty() || text == kAll)
        return -1;
    return std::atoi(text.c_str());
}

std::string FindForm::typedValue(const std::string& text)
{
    // Text whose atoi is 0, such as "0" or "abc", becomes kAll; "12abc" stays as typed and later
    // reads as 12.
    return std::atoi(text.c_str()) != 0 ? text : std::string(kAll);
}

std::vector<FindForm::FileType> FindForm::fileTypesOf(const FileTypeTable& table)
{
    ObjList<Str> names;
    table.listTypeNames(names);
    std::vector<FileType> types;
    for (int i = 0; i < names.len(); ++i) {
        const int image = table.imageIndexForTypeName(*names.get(i));
        // A type name without an image gets picture 1, the same one fillContent gives unknown
        // content names.
        types.push_back({ static_cast<const char*>(*names.get(i)), image >= 0 ? image : 1 });
    }
    return types;
}

FindForm::FindForm(const std::vector<FileType>& fileTypes)
    : m_fileTypes(fileTypes)
{
    // Indexes below kFirstFileType are the fixed types; the file types follow in the table's
    // order, the layout typeIndexFor searches.
    for (int i = 0; i < FindCriteria::kFirstFileType; ++i)
        typeList.emplace_back(FindCriteria::typeListText(i));
    for (const FileType& type : m_fileTypes)
        typeList.push_back(type.name);
    // Runs after m_fileTypes is set, since defaultContent adds a row for each file type.
    setDefaults();
}

void FindForm::setDefaults()
{
    typeIndex = 0;
    text.clear();
    inUrl = false;
    inTitle = true;
    inBody = false;
    wholeWord = false;
    matchCase = false;
    noDuplicates = false;
    allWords = false;
    limit = kAll;
    size = links = children = parents = external = Comparison();
    defaultContent();
    rated = ratedYes = violate = violateYes = false;
    referenceUrl.clear();
}

void FindForm::defaultContent()
{
    content.clear();
    const std::vector<const char*>& fixed = FindCriteria::fixedContentNames();
    // Each fixed name takes the picture at its own index, so fixedContentNames may hold at most
    // the nine entries of kFixedContentImages.
    for (size_t i = 0; i < fixed.size(); ++i)
        content.push_back({ fixed[i], 2, kFixedContentImages[i] });
    for (const FileType& type : m_fileTypes)
        content.push_back({ type.name, 2, type.image });
}

namespace {

bool olderFixedType(int index)
{
    return index == FindCriteria::kGopherLinks || index == FindCriteria::kJavaApplets
        || index == FindCriteria::kActiveXControls;
}

bool olderFileType(const std::string& name)
{
    return name.starts_with("Active Server Page") || name.starts_with("Cold Fusion");
}

} // namespace

std::vector<int> FindForm::typeDisplayOrder() const
{
    std::vector<int> current;
    std::vector<int> older;
    for (int i = 0; i < static_cast<int>(typeList.size()); ++i) {
        // Fixed types are judged by index, file types by how their name begins.
        const bool old = i < FindCriteria::kFirstFileType ? olderFixedType(i) : olderFileType(typeList[i]);
        (old ? older : current).push_back(i);
    }
    if (!older.empty()) {
        // The kOlderTypes marker is added only when some type is older: with indexes 0 to 4 and
        // only 2 older, the order is 0, 1, 3, 4, kOlderTypes, 2.
        current.push_back(kOlderTypes);
        current.insert(current.end(), older.begin(), older.end());
    }
    return current;
}

void FindForm::chooseType(int index)
{
    // An index outside the list becomes -1, no type chosen.
    typeIndex = index >= 0 && index < static_cast<int>(typeList.size()) ? index : -1;
    // When pageType() is false, body search and the reference address are cleared and every
    // content row goes back to 2, the boxes enabling() switches off.
    if (pageType())
        return;
    inBody = false;
    referenceUrl.clear();
    for (ContentRow& row : content)
        row.state = 2;
}

void FindForm::setValue(Comparison& box, const std::string& text)
{
    box.value = typedValue(text);
    // A box showing kAll keeps no operator, so op returns to 0.
    if (box.value == kAll)
        box.op = 0;
}

FindForm::Enabling FindForm::enabling() const
{
    Enabling on;
    // The text box is usable only while at least one of URL, title and body is ticked.
    on.text = inUrl || inTitle || inBody;
    const bool page = pageType();
    on.body = page;
    on.reference = page;
    on.content = page;
    on.ratingBoxes = page;
    on.ratedButtons = page && rated;
    on.violateButtons = page && violate;
    return on;
}

std::string FindForm::typeText() const
{
    return typeIndex >= 0 && typeIndex < static_cast<int>(typeList.size()) ? typeList[typeIndex]
                                                                           : std::string();
}

void FindForm::readInto(FindCriteria& criteria) const
{
    // Reset first, so nothing from an earlier search outlives this read.
    criteria.reset();
    // The type text and search text are cut to their first kMaxText bytes.
    criteria.setTypeText(typeText().substr(0, kMaxText).c_str());
    criteria.setTypeIndex(typeIndex);
    criteria.setText(text.substr(0, kMaxText).c_str(), inUrl, inTitle, inBody, wholeWord, matchCase,
        noDuplicates, allWords);
    criteria.setMaxResults(numberOf(limit));
    int value = 0;
    int op = 0;
    readComparison(size, value, op);
    criteria.setSize(value, op);
    readComparison(links, value, op);
    criteria.setLinks(value, op);
    // The entries point into the rows' names, so content must not change until readContentList
    // returns.
    std::vector<ContentEntry> entries;
    for (const ContentRow& row : content)
        entries.push_back({ row.name.c_str(), row.state });
    criteria.readContentList(&entries);
    readComparison(children, value, op);
    criteria.setChildren(value, op);
    readComparison(parents, value, op);
    criteria.setParents(value, op);
    readComparison(external, value, op);
    criteria.setExternal(value, op);
    criteria.setRatings(rated, ratedYes, violate, violateYes);
    criteria.setReferenceUrl(referenceUrl.c_str());
}

int FindForm::typeIndexFor(const FindCriteria& criteria) const
{
    // A fixed type is kept by index, and a negative index means none.
    if (criteria.typeIndex < FindCriteria::kFirstFileType)
        return criteria.typeIndex >= 0 ? criteria.typeIndex : -1;
    // A file type is found by its saved name among the file type entries; a name the table no
    // longer has gives -1.
    for (size_t i = FindCriteria::kFirstFileType; i < typeList.size(); ++i) {
        if (typeList[i] == static_cast<const char*>(criteria.typeText))
            return static_cast<int>(i);
    }
    return -1;
}

void FindForm::fillFrom(const FindCriteria& criteria, bool withContent)
{
    typeIndex = typeIndexFor(criteria);
    text = static_cast<const char*>(criteria.text);
    inUrl = criteria.inUrl != 0;
    inTitle = criteria.inTitle != 0;
    inBody = criteria.inBody != 0;
    wholeWord = criteria.wholeWord != 0;
    matchCase = criteria.matchCase != 0;
    noDuplicates = criteria.noDuplicates != 0;
    allWords = criteria.allWords != 0;
    limit = criteria.maxResults == -1 ? std::string(kAll) : std::to_string(criteria.maxResults);
    size = comparisonFrom(criteria.sizeValue, criteria.sizeOp);
    links = comparisonFrom(criteria.linksValue, criteria.linksOp);
    children = comparisonFrom(criteria.childrenValue, criteria.childrenOp);
    parents = comparisonFrom(criteria.parentsValue, criteria.parentsOp);
    external = comparisonFrom(criteria.externalValue, criteria.externalOp);
    // Rows are refilled only on request and for a page type; otherwise they stay as they are, and
    // chooseType below resets them when the type is not a page type.
    if (withContent && pageType())
        fillContent(criteria);
    rated = criteria.ratedCheck != 0;
    ratedYes = criteria.ratedWanted != 0;
    violate = criteria.violateCheck != 0;
    violateYes = criteria.violateWanted != 0;
    referenceUrl = static_cast<const char*>(criteria.referenceUrl);
    // Runs last, so the index is checked and a non-page type clears the body search and reference
    // address filled in above.
    chooseType(typeIndex);
}

void FindForm::fillContent(const FindCriteria& criteria)
{
    // Starts from the defaults, so rows the criteria do not name stay at 2.
    defaultContent();
    for (const ContentEntry& entry : criteria.content) {
        const std::string name = static_cast<const char*>(entry.name);
        auto row = std::find_if(
            content.begin(), content.end(), [&](const ContentRow& r) { return r.name == name; });
        // A state outside 0 to 2 becomes 2; a name no row has is appended with picture 1, and a
        // later entry with the same name overwrites the first row that matches.
        const int state = entry.state >= 0 && entry.state <= 2 ? entry.state : 2;
        if (row != content.end())
            row->state = state;
        else
            content.push_back({ name, state, 1 });
    }
}
