#pragma once

#include "core/app/SiteMapRequest.h"
#include "core/main/BrowserLaunch.h"
#include "foundation/Str.h"

#include <string>
#include <vector>

// What the main window asks of the desktop and the user: its dialogs,
// message boxes, the web browser and the bell. The window uses one instance;
// tests replace it to answer without a person.
class WindowDialogs {
public:
    enum class Icon { kInformation, kWarning, kError };
    enum class SaveChoice { kSave, kDiscard, kCancel };

    virtual ~WindowDialogs() = default;

    // Open Location: the history fills the list; the entered text, or
    // false when the user cancelled.
    virtual bool askAddress(const std::vector<Str>& history, std::string& text) = 0;
    // The site map file to open; empty when cancelled.
    virtual std::string chooseMapToOpen() = 0;
    // The saved site map to compare the exploration with; empty when
    // cancelled. Unless overridden, the one Open Map asks for.
    virtual std::string chooseMapToCompare() { return chooseMapToOpen(); }
    // Create Site Map (the dialog itself insists on a file name); false when
    // cancelled.
    virtual bool askSiteMap(SiteMapRequest& request) = 0;
    // The file to export the tree or the pages into; empty when cancelled.
    // `eachPageOnce` comes in as the HTML tree type to offer first and goes
    // out as the one chosen (each page once, or every place it is linked).
    virtual std::string chooseExportFile(bool& eachPageOnce) = 0;
    // The file a link's target is to be saved in (title, proposed name and
    // filter as the link list gives them); empty when cancelled.
    virtual std::string chooseLinkTarget(
        const std::string& title, const std::string& fileName, const std::string& filter)
        = 0;
    // The network password prompt for `realm`; false when cancelled.
    virtual bool askCredentials(const std::string& realm, std::string& user, std::string& password) = 0;
    virtual void showMessage(Icon icon, const std::string& title, const std::string& text) = 0;
    // A question the user answers with `yes` (a verb, the default button) or
    // Cancel; true for `yes`.
    virtual bool confirm(const std::string& title, const std::string& text, const std::string& yes) = 0;
    // Before the window closes on an exploration not saved as a site map:
    // "Save the explored site as a site map?" with Save, Discard and Cancel.
    virtual SaveChoice askSaveBeforeClosing() = 0;
    virtual void showAbout() = 0;
    // False when no browser could be started.
    virtual bool openInBrowser(const BrowserCommand& command) = 0;
    virtual void beep() = 0;
};
