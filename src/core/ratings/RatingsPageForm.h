#pragma once

#include "ratings/LabelEvaluation.h"

#include <string>

class RatingGate;
class RatingsSettings;
class Registry;

// The rules of the Options sheet's Ratings page: its five boxes over the
// switches, which of them need the supervisor password, and Apply.
class RatingsPageForm {
public:
    enum Box { kEnable, kBlock, kMark, kUnrated, kOverride };

    RatingsPageForm(RatingsSettings& settings, RatingGate& gate);

    // The boxes as the page opens (a new visit): the switches, with ratings
    // forced off while no named rating system is loaded.
    void open();
    // The rating system's line and whether ratings can be enabled, after
    // the configuration sheet may have changed the system. The enable box
    // keeps its state while a named system is loaded.
    void refreshSystem();

    const RatingSwitches& boxes() const { return m_boxes; }
    bool box(Box which) const;
    const std::string& systemLine() const { return m_systemLine; } // the system's name or "<none>"
    bool enableAvailable() const { return m_enableAvailable; }
    // The four enforcement boxes follow the enable box.
    bool enforcementAvailable() const { return m_boxes.ratingsOn; }
    bool changed() const { return m_changed; }

    // The user set a box to `checked`. Enabling ratings, blocking and
    // treating unrated pages as violating pass the password gate, once in a
    // visit of the page; when it fails the box keeps its state. The result
    // is the box's state now.
    bool toggle(Box which, bool checked);
    // "Change Password...": the current password first when one is set,
    // then the new one. Whether a new password was stored.
    bool changePassword();
    // "Change Settings...": whether the gate lets the configuration sheet
    // open. The caller opens it and then calls refreshSystem().
    bool mayChangeSettings();

    // The boxes become the switches, which are saved and put in force.
    // False (after a message) when the settings file could not be written;
    // the switches are in force all the same.
    bool apply(Registry& store);

private:
    bool& field(Box which);
    bool passGateOnce();

    RatingsSettings& m_settings;
    RatingGate& m_gate;
    RatingSwitches m_boxes;
    std::string m_systemLine;
    bool m_enableAvailable = false;
    bool m_changed = false;
    bool m_gatePassed = false; // the password was given in this visit
};
