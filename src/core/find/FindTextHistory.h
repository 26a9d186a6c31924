#pragma once

#include <string>
#include <vector>

class Registry;

// The search texts typed into a text box of the Find window or the Find
// Wizard: at most eight, most recent first, kept in the settings store under
// a key of their own ("FindText" or "FindWizardText"), one value per entry
// named after the key with its position ("FindText0" to "FindText7").
class FindTextHistory {
public:
    static constexpr int kSize = 8;
    // Longest text remembered; a longer text is cut.
    static constexpr int kMaxText = 254;
    static constexpr const char* kFindWindow = "FindText";
    static constexpr const char* kFindWizard = "FindWizardText";

    FindTextHistory(Registry& store, const char* name);

    // The stored texts, most recent first.
    std::vector<std::string> entries() const;
    // What starting a search does with the typed text: cut to kMaxText, and
    // when not empty it becomes the first entry, an entry equal to it
    // without regard to case is dropped, the oldest goes when there are more
    // than eight, and the list is stored. Returns the (cut) text.
    std::string remember(const std::string& text);

private:
    std::string key() const;
    std::string valueName(int index) const;

    Registry& m_store;
    std::string m_name;
};
