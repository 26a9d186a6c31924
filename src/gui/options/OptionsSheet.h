#pragma once

#include "core/options/OptionsForm.h"
#include "core/ratings/RatingsPrompts.h"
#include "gui/widgets/PropertySheetDialog.h"

#include <functional>
#include <memory>
#include <vector>

class Application;
class IssueThresholdsBox;
class QCheckBox;
class QComboBox;
class QLabel;
class SheetPage;
class QLineEdit;
class QSlider;
class QSpinBox;
class QTreeWidget;
class WindowDialogs;
class WindowServices;

// The Options sheet: General, Network, Cache, Advanced, Fonts, Browser and
// Ratings pages over the settings. OK and Apply check and apply every page shown
// since the sheet opened (OptionsForm's rules); a page that refuses its
// values is brought forward with the reason and the sheet stays open.
class OptionsSheet : public PropertySheetDialog {
    Q_OBJECT
public:
    using HelpOpener = std::function<void(int helpContext)>;

    OptionsSheet(Application& app, WindowDialogs& dialogs, WindowServices* main);

    // The main window's Options command: the sheet, modally, opening on the
    // page that was active when it last closed.
    static void run(Application& app, WindowDialogs& dialogs, WindowServices* main, const HelpOpener& help);

    // What the controls hold now.
    OptionsForm form() const;

private:
    QWidget* createGeneral();
    QWidget* createNetwork();
    QWidget* createCache();
    QWidget* createAdvanced();
    QWidget* createFonts();
    QWidget* createBrowser();
    QWidget* createRatings();
    void applyRatings();
    bool applyIssueThresholds();
    QCheckBox* addCheck(QWidget* page, const char* text, bool checked);
    void watch(QWidget* control);
    void chooseFont(FontChoice& font, QWidget* sample);
    void clearCache();
    bool applyShown();
    void announceNewCacheFolder();

    Application& m_app;
    WindowDialogs& m_dialogs;
    WindowServices* m_main;
    OptionsForm m_start; // the controls as the sheet opened; fonts as chosen
    std::vector<bool> m_shown;

    struct Controls {
        QCheckBox* autoExpand = nullptr;
        QCheckBox* dupChildren = nullptr;
        QCheckBox* autoLaunch = nullptr;
        QCheckBox* doneBeep = nullptr;
        QSpinBox* foreground = nullptr;
        QSpinBox* background = nullptr;
        QComboBox* scope = nullptr;
        QCheckBox* limitLevels = nullptr;
        QSpinBox* levels = nullptr;
        QCheckBox* limitPages = nullptr;
        QSpinBox* pages = nullptr;
        QCheckBox* htmlByType = nullptr;
        QCheckBox* ignorePathCase = nullptr;
        QLineEdit* cacheDir = nullptr;
        QSpinBox* cacheSize = nullptr;
        QCheckBox* keepCache = nullptr;
        QCheckBox* smartCache = nullptr;
        QCheckBox* useProxy = nullptr;
        QLineEdit* proxyServer = nullptr;
        QLineEdit* proxyPort = nullptr;
        QCheckBox* askPassword = nullptr;
        QCheckBox* sendUserAgent = nullptr;
        QLineEdit* userAgent = nullptr;
        QCheckBox* obeyRobots = nullptr;
        QCheckBox* keepConnections = nullptr;
        QCheckBox* checkExternal = nullptr;
        QLineEdit* caFile = nullptr;
        QTreeWidget* browsers = nullptr;
    } m_c;
    std::vector<std::pair<FontChoice*, QWidget*>> m_samples;
    SheetPage* m_ratings = nullptr;
    IssueThresholdsBox* m_issueLimits = nullptr;
};
