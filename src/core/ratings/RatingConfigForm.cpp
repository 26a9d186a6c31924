/*
 * Turns the configuration sheet's slider moves and file choice into rating settings. A slider
 * takes its range from its category. Edits go to a working copy of the limits, found by category
 * name. Each apply copies the working copy or the chosen file into the settings, publishes them
 * and saves them, and reports a failed save through the gate.
 */
#include "core/ratings/RatingConfigForm.h"

#include "core/ratings/RatingGate.h"
#include "ratings/RatingsFiles.h"
#include "ratings/RatingsSettings.h"

#include <algorithm>

RatingSlider RatingSlider::of(const RatingCategory& category, int level)
{
    RatingSlider slider;
    // An explicit range wins, with max never below min: min 2 and max 1 give 2 to 2. Otherwise
    // three labels give 0 to 2.
    if (category.min != 0 || category.max != 0) {
        slider.min = category.min;
        slider.max = std::max(category.min, category.max);
    } else {
        slider.max
            = category.labels.size() == 1 ? 1 : std::max(0, static_cast<int>(category.labels.size()) - 1);
    }
    slider.position = std::clamp(level, slider.min, slider.max);
    return slider;
}

const RatingLabel* RatingSlider::labelAt(const RatingCategory& category, int position)
{
    return category.labelWithValue(position);
}

RatingConfigForm::RatingConfigForm(RatingsSettings& settings, RatingGate& gate)
    : m_settings(settings)
    , m_gate(gate)
    , m_working(settings.limits)
    , m_chosenFile(static_cast<const char*>(settings.ratingsFile))
{
}

const RatingSystem& RatingConfigForm::system() const
{
    return m_settings.system;
}

int RatingConfigForm::levelOf(int category) const
{
    const RatingCategory& of = system().categories.at(static_cast<size_t>(category));
    const RatingCategory* limit = m_working.categoryNamed(of.name);
    return limit ? limit->level : of.min;
}

void RatingConfigForm::setLevel(int category, int level)
{
    const RatingCategory& of = system().categories.at(static_cast<size_t>(category));
    // A category without a limit gets one appended that copies only its names. The pointer is
    // taken from back() after the push_back, so it names the added element.
    RatingCategory* limit = m_working.categoryNamed(of.name);
    if (!limit) {
        RatingCategory added;
        added.transmitName = of.transmitName;
        added.name = of.name;
        m_working.categories.push_back(added);
        limit = &m_working.categories.back();
    }
    limit->level = level;
}

void RatingConfigForm::chooseDefault()
{
    m_chosenFile = RatingsFiles::kDefaultName;
}

bool RatingConfigForm::applySettings(Registry& store)
{
    m_settings.limits = m_working;
    m_settings.publish();
    if (m_settings.saveLimits(store) == 0)
        return true;
    m_gate.reportSaveFailure();
    return false;
}

bool RatingConfigForm::applySystems(Registry& store)
{
    // No file is chosen, or the chosen one is already in force: nothing is saved, and the result
    // is true.
    if (m_chosenFile.empty() || m_chosenFile == static_cast<const char*>(m_settings.ratingsFile))
        return true;
    m_settings.ratingsFile = m_chosenFile.c_str();
    const bool saved = m_settings.saveFileAndPassword(store) == 0;
    // The system and its limits are reloaded even after a failed save, so the new file holds for
    // this run. The working copy then follows the reloaded limits.
    m_settings.loadSystem();
    m_settings.loadLimits(store);
    m_settings.publish();
    m_working = m_settings.limits;
    if (!saved)
        m_gate.reportSaveFailure();
    return saved;
}
