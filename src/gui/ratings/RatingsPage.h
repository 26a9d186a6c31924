#pragma once

#include "core/ratings/RatingGate.h"
#include "core/ratings/RatingsPageForm.h"

#include "gui/widgets/SheetPage.h"

#include <functional>
#include <memory>

class Application;
class QCheckBox;
class QLabel;
class QPushButton;

// The Options sheet's "Ratings" page: the rating system in use, the switch
// that enables it, the four enforcement switches and the buttons that
// change the site rating settings and the password. Protected boxes ask for
// the supervisor password through `prompts` and fall back when it fails.
class RatingsPage : public SheetPage {
    Q_OBJECT
public:
    RatingsPage(Application& app, RatingsPrompts& prompts, QWidget* parent = nullptr);
    // A page that asks through the desktop's dialogs, over `parent`.
    static RatingsPage* withDesktopPrompts(Application& app, QWidget* parent);

    QCheckBox* box(RatingsPageForm::Box which) const { return m_boxes[which]; }
    QLabel* systemLine() const { return m_system; }
    const RatingsPageForm& form() const { return m_form; }

    // Who opens the configuration sheet's help pages.
    void setHelpOpener(std::function<void(int context)> help) override { m_help = std::move(help); }

    // The boxes become the switches; false when they could not be saved.
    bool apply() override;

private:
    QCheckBox* addBox(RatingsPageForm::Box which, const char* text);
    void boxClicked(RatingsPageForm::Box which, bool checked);
    void changeSettings();
    void showForm();

    Application& m_app;
    RatingGate m_gate;
    RatingsPageForm m_form;
    QCheckBox* m_boxes[5] = {};
    QLabel* m_system = nullptr;
    QPushButton* m_settingsButton = nullptr;
    QPushButton* m_passwordButton = nullptr;
    std::function<void(int context)> m_help;
    std::unique_ptr<RatingsPrompts> m_ownPrompts; // set by withDesktopPrompts
};
