/*
 * While this object lives, BrowserLaunch checks pages through its gate; the destructor removes the
 * check, so the captured this is never used after destruction.
 */
#include "gui/ratings/WindowRatingGate.h"

#include "core/app/Application.h"
#include "core/main/BrowserLaunch.h"

WindowRatingGate::WindowRatingGate(Application& app, QWidget* owner)
    : m_prompts(owner)
    , m_gate(app.ratings(), app.store(), m_prompts)
{
    BrowserLaunch::setRatingCheck([this](const WebPage* page) { return m_gate.mayOpen(page); });
}

WindowRatingGate::~WindowRatingGate()
{
    BrowserLaunch::setRatingCheck(nullptr);
}
