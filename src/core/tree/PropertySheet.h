#pragma once

#include <string>
#include <vector>

// A row of a property page's list: a label, its value and the picture shown
// before it (a LinkKind number, or kNoImage for a fact that pictures no kind
// of link).
struct PropertyRow {
    static constexpr int kNoImage = -1;

    std::string label;
    std::string value;
    int image = kNoImage;

    friend bool operator==(const PropertyRow&, const PropertyRow&) = default;
};

// A labelled text of a property page ("Name", "Address", the header text).
struct PropertyField {
    std::string label; // may be empty: the text stands alone
    std::string text;

    friend bool operator==(const PropertyField&, const PropertyField&) = default;
};

// One page of a property sheet: its title, its texts, then an optional
// two-column list, and the help context of its Help button (0: none).
struct PropertyPage {
    std::string title;
    std::vector<PropertyField> fields;
    std::vector<std::string> listColumns; // empty: the page has no list
    std::vector<PropertyRow> rows;
    int helpContext = 0;
};

// The description of a tabbed property sheet (page properties, options):
// a caption, up to kMaxPages pages and the page shown first. The dialog that
// renders it lives with the widgets.
class PropertySheet {
public:
    static constexpr int kMaxPages = 20;

    explicit PropertySheet(std::string caption = {});

    // The new page's index, or -1 when the sheet is full.
    int addPage(PropertyPage page);

    // A sheet without pages is not shown.
    bool canShow() const { return !m_pages.empty(); }

    const std::string& caption() const { return m_caption; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const PropertyPage& page(int index) const { return m_pages.at(index); }
    PropertyPage& page(int index) { return m_pages.at(index); }
    int startPage() const { return m_startPage; }
    void setStartPage(int index) { m_startPage = index; }
    bool hasHelpButton() const { return m_helpButton; }
    void setHelpButton(bool on) { m_helpButton = on; }
    // A sheet that only shows (nothing on it can be changed) has one Close
    // button instead of OK, Cancel and Apply.
    bool showsOnly() const { return m_showsOnly; }
    void setShowsOnly(bool on) { m_showsOnly = on; }

private:
    std::string m_caption;
    std::vector<PropertyPage> m_pages;
    bool m_showsOnly = false;
    int m_startPage = 0;
    bool m_helpButton = false;
};
