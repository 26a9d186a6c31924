/*
 * Keeps the Ratings page's five boxes as a copy of the switches, taken afresh each visit.
 * Protected boxes pass the password gate at most once per visit. Apply copies the boxes back,
 * publishes them and saves them.
 */
#include "core/ratings/RatingsPageForm.h"

#include "core/ratings/RatingGate.h"
#include "platform/Registry.h"
#include "ratings/RatingsSettings.h"

RatingsPageForm::RatingsPageForm(RatingsSettings& settings, RatingGate& gate)
    : m_settings(settings)
    , m_gate(gate)
{
    open();
}

void RatingsPageForm::open()
{
    m_boxes = m_settings.switches;
    refreshSystem();
    m_changed = false;
    m_gatePassed = false;
}

// The password is asked once in a visit of the page, not for every box.
bool RatingsPageForm::passGateOnce()
{
    if (!m_gatePassed)
        m_gatePassed = m_gate.passGate();
    return m_gatePassed;
}

void RatingsPageForm::refreshSystem()
{
    m_enableAvailable = m_settings.system.name.len() > 0;
    m_systemLine = m_enableAvailable ? static_cast<const char*>(m_settings.system.name) : "<none>";
    // With no named system, ratings are also forced off in the live switches, so they stay off
    // even without Apply.
    if (!m_enableAvailable) {
        m_boxes.ratingsOn = false;
        m_settings.switches.ratingsOn = false;
    }
}

bool& RatingsPageForm::field(Box which)
{
    switch (which) {
    case kEnable:
        return m_boxes.ratingsOn;
    case kBlock:
        return m_boxes.blockViolated;
    case kMark:
        return m_boxes.markPages;
    case kUnrated:
        return m_boxes.blockUnrated;
    case kOverride:
    default:
        return m_boxes.passwordOverride;
    }
}

bool RatingsPageForm::box(Box which) const
{
    // The const read reuses the non-const lookup; the returned reference is only read here.
    return const_cast<RatingsPageForm*>(this)->field(which);
}

bool RatingsPageForm::toggle(Box which, bool checked)
{
    bool& state = field(which);
    // A box already in the wanted state asks nothing, and enabling is refused outright while no
    // system is loaded.
    if (state == checked || (which == kEnable && checked && !m_enableAvailable))
        return state;
    const bool protectedBox = which == kEnable || which == kBlock || which == kUnrated;
    // Only the enable, block and unrated boxes pass the gate; marking pages and the override box
    // change freely.
    if (protectedBox && !passGateOnce())
        return state;
    state = checked;
    m_changed = true;
    return state;
}

bool RatingsPageForm::changePassword()
{
    if (m_settings.hasPassword() && !m_gate.checkPassword())
        return false;
    return m_gate.setNewPassword();
}

bool RatingsPageForm::mayChangeSettings()
{
    return passGateOnce();
}

bool RatingsPageForm::apply(Registry& store)
{
    m_settings.switches = m_boxes;
    m_settings.publish();
    m_changed = false;
    if (m_settings.saveSwitches(store) == 0)
        return true;
    m_gate.reportSaveFailure();
    return false;
}
