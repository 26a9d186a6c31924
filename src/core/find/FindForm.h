#pragma once

#include <string>
#include <vector>

class FindCriteria;
class FileTypeTable;

// The controls of the Find window's five criteria pages as plain values,
// with the rules that tie them together: the defaults, what choosing a type
// or typing into a number box does, which controls are enabled, and the
// conversion to and from FindCriteria. The window shows a FindForm and
// writes every user change back into it, so the rules run without a display.
class FindForm {
public:
    // An operator list with its value box ("All", or a number).
    struct Comparison {
        std::string value = kAll;
        int op = 0; // index of "=", "<", "<=", ">", ">=", "<>"

        bool operatorEnabled() const { return value != kAll; }
        friend bool operator==(const Comparison&, const Comparison&) = default;
    };
    // One row of the content list: a link type or file type, its state
    // (exclude 0, include 1, regardless 2) and its picture.
    struct ContentRow {
        std::string name;
        int state = 2;
        int image = 1;
        friend bool operator==(const ContentRow&, const ContentRow&) = default;
    };
    // A file type of the site: its name and picture.
    struct FileType {
        std::string name;
        int image = 1;
    };
    // Which controls take input.
    struct Enabling {
        bool text = true;
        bool body = true;
        bool reference = true;
        bool content = true;
        bool ratingBoxes = true;
        bool ratedButtons = false;
        bool violateButtons = false;
        friend bool operator==(const Enabling&, const Enabling&) = default;
    };

    static constexpr const char* kAll = "All";
    // The entries of every value box and of the limit box, in order.
    static const std::vector<std::string>& valueChoices();
    // The operator lists' labels, short (window) and long (wizard).
    static const std::vector<std::string>& operatorLabels();
    static const std::vector<std::string>& longOperatorLabels();
    // A content state's text in the window's list and in the wizard's.
    static const char* stateText(int state);
    static const char* wizardStateText(int state);
    // A double click: regardless, then include, then exclude, then
    // regardless again.
    static int nextState(int state);
    // The value of a limit or value box text: "All" or empty gives -1, else
    // the leading number (atoi rule).
    static int numberOf(const std::string& text);
    // What a box shows after the user typed `text`: "All" unless the text
    // starts with a nonzero number.
    static std::string typedValue(const std::string& text);

    // The distinct file types of a site's table, in table order, with their
    // pictures (1 for a type without one).
    static std::vector<FileType> fileTypesOf(const FileTypeTable& table);

    // The controls at their defaults for a site with these file types.
    explicit FindForm(const std::vector<FileType>& fileTypes = {});

    // Every control back to its default (New Search).
    void setDefaults();

    // The user chose entry `index` of the type list (-1: none). For a link
    // type Body is unchecked, the reference URL emptied and every content
    // row set back to regardless.
    void chooseType(int index);
    // The user typed into a value box or chose from its list.
    static void setValue(Comparison& box, const std::string& text);

    Enabling enabling() const;
    bool pageType() const { return typeIndex < 2; }
    // The type list's text of the selected entry (empty with none).
    std::string typeText() const;

    // The type list as it is shown: the general entries and the site's file
    // types of today, then, below an "Older types" heading (kOlderTypes),
    // the types few sites still have. Each entry is an index of typeList,
    // so stored criteria keep their meaning.
    static constexpr int kOlderTypes = -1;
    std::vector<int> typeDisplayOrder() const;

    // Reads the controls into `criteria` (reset first), as before every
    // search and every save.
    void readInto(FindCriteria& criteria) const;
    // Sets the controls from `criteria`. A file-type entry is selected by its
    // stored name (positions differ between sites); with no such entry no
    // type is selected. The content rows take the states of the entries with
    // their names (a name the list lacks gets a row of its own) when
    // `withContent` is set and the type is a page type. The type's rules run
    // afterwards as if the user had chosen it.
    void fillFrom(const FindCriteria& criteria, bool withContent = true);

    // Page 0, "Type and Text".
    std::vector<std::string> typeList; // 13 fixed entries, then the site's file types
    int typeIndex = 0; // -1: no entry selected
    std::string text;
    bool inUrl = false;
    bool inTitle = true;
    bool inBody = false;
    bool wholeWord = false;
    bool matchCase = false;
    bool noDuplicates = false;
    bool allWords = false;
    std::string limit = kAll;
    // Page 1, "Page Content".
    Comparison size;
    Comparison links;
    std::vector<ContentRow> content;
    // Page 2, "Page Connections".
    Comparison children;
    Comparison parents;
    Comparison external;
    // Page 3, "Page Rating".
    bool rated = false;
    bool ratedYes = false;
    bool violate = false;
    bool violateYes = false;
    // Page 4, "Reference".
    std::string referenceUrl;

private:
    void defaultContent();
    void fillContent(const FindCriteria& criteria);
    int typeIndexFor(const FindCriteria& criteria) const;

    std::vector<FileType> m_fileTypes;
};
