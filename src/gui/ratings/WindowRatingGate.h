#pragma once

#include "core/ratings/RatingGate.h"
#include "gui/ratings/QtRatingsPrompts.h"

class Application;
class QWidget;

// The rating gate of a window: while it exists, opening a page in the web
// browser (BrowserLaunch) asks it first, with its dialogs over `owner`.
// Saving a link's target asks BrowserLaunch::ratingAllows the same way.
class WindowRatingGate {
public:
    WindowRatingGate(Application& app, QWidget* owner);
    ~WindowRatingGate();
    WindowRatingGate(const WindowRatingGate&) = delete;
    WindowRatingGate& operator=(const WindowRatingGate&) = delete;

    RatingGate& gate() { return m_gate; }

private:
    QtRatingsPrompts m_prompts;
    RatingGate m_gate;
};
