#pragma once

#include <string>
#include <vector>

// One line of a printout before layout: a row of the link list or of the
// find results (name, type, address), a line of HTML source, or a tree item
// indented by its depth. Texts are UTF-8, already made fit for display, and
// are only ever drawn as plain text.
struct PrintItem {
    std::string text;
    std::string type; // rows only
    std::string address; // rows only
    int depth = 0; // tree items only
};

// What is printed, copied out of the models before printing starts: the
// crawl and the tree go on changing while the printing window lets events
// through, and the printout must not see that.
struct Printout {
    enum class Shape {
        kText, // one text per line over the full width, indented by depth
        kRows, // three columns: name, type, address
    };

    std::string documentName; // the print job's name
    std::string title; // heading, left of the page number
    std::string subtitle; // heading, second line
    Shape shape = Shape::kText;
    std::vector<PrintItem> items;

    bool empty() const { return items.empty(); }
};
