#pragma once

#include <QString>

#include <functional>
#include <string>

class FindResultModel;
class LinkListModel;
class QWidget;
class SheetPage;
class URL;
class WindowDialogs;
struct GlobalSettings;

// What the program's main window does for the windows it opens (Find,
// Options, Broken Links, printing, ...): they reach it through this alone,
// never through its widgets, so no window family depends on the main
// window's classes.
class WindowServices {
public:
    // How long a status bar confirms a saved file.
    static constexpr int kSavedMessageMs = 10000;

    // The main window as a widget: the owner other windows open over and
    // the window they bring forward when they are done.
    virtual QWidget* windowWidget() = 0;
    // Runs a command of the window's table as its menu item would.
    virtual void runCommand(int id) = 0;
    // Brings the main window forward with the focus on the site tree, where
    // the page just selected stands.
    virtual void showSelectedPage() = 0;
    // The fonts of the settings for the tree, the link list and the source.
    virtual void applyFonts(const GlobalSettings& settings) = 0;
    // Draws the marks of the tree and the link list again (failed targets,
    // pages the ratings block) after what decides them changed.
    virtual void refreshMarks() = 0;
    // Shows the help page of a help context.
    virtual void openHelp(int context) = 0;
    // The links the link list shows now.
    virtual const LinkListModel& shownLinks() const = 0;

    // What one window family does for another, so neither includes the
    // other's classes:
    // prints a Find window's results, asking what and where as Print does;
    virtual void printFindResults(const FindResultModel& results, WindowDialogs& messages, QWidget* owner)
        = 0;
    // saves what `url` names as `target` in a download window over `owner`,
    // `saved` hearing the confirmation a status bar shows;
    virtual void downloadLink(const URL& url, const std::string& target, QWidget* owner,
        std::function<void(const QString& message)> saved)
        = 0;
    // the Ratings page of the Options sheet, made in `sheet`.
    virtual SheetPage* makeRatingsPage(QWidget* sheet) = 0;

protected:
    ~WindowServices() = default;
};
