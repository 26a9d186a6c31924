#pragma once

#include "ratings/RatingSystem.h"

#include <string>

class RatingGate;
class RatingsSettings;
class Registry;

// The slider of one category on the configuration sheet: its range and
// where it starts.
struct RatingSlider {
    int min = 0;
    int max = 0;
    int position = 0;

    // Min to max when either is set; else one step per label (0 to 1 for a
    // single label, 0 to 0 for none). The position is the level, kept in
    // the range.
    static RatingSlider of(const RatingCategory& category, int level);
    // The label shown for a position: the one whose value is the position;
    // null when no label has it.
    static const RatingLabel* labelAt(const RatingCategory& category, int position);
};

// The rules of the "Site Rating Configuration" sheet: a working copy of the
// current limits that the Settings page's slider changes, and the ratings
// file the Systems page chooses. Apply puts them in force and saves them.
class RatingConfigForm {
public:
    RatingConfigForm(RatingsSettings& settings, RatingGate& gate);

    const RatingSystem& system() const;
    // The level a category's slider starts at: its limit in the working
    // copy, or its min when it has no limit.
    int levelOf(int category) const;
    // A slider movement ended on `level`; the category gets a limit when it
    // had none.
    void setLevel(int category, int level);
    const RatingSystem& working() const { return m_working; }

    const std::string& chosenFile() const { return m_chosenFile; }
    void chooseFile(const std::string& path) { m_chosenFile = path; }
    void chooseDefault();

    // Settings page: the working copy becomes the current limits, saved and
    // put in force. Systems page: a file other than the current one becomes
    // the ratings file; the system and its limits are loaded again and the
    // working copy follows. Each false after a message when the settings
    // file could not be written.
    bool applySettings(Registry& store);
    bool applySystems(Registry& store);

private:
    RatingsSettings& m_settings;
    RatingGate& m_gate;
    RatingSystem m_working;
    std::string m_chosenFile;
};
