#pragma once

#include "core/ratings/RatingsPrompts.h"

class Registry;
class RatingsSettings;
class WebPage;

// The supervisor password's dialogs and the block test made before a page
// is opened in the web browser or a link's target is saved. Texts typed
// into the prompts are wiped once they are checked.
class RatingGate {
public:
    RatingGate(RatingsSettings& settings, Registry& store, RatingsPrompts& prompts)
        : m_settings(settings)
        , m_store(store)
        , m_prompts(prompts)
    {
    }

    // "Enter Ratings Password": true for the right password. An empty entry
    // or Cancel fails quietly; a wrong one says so.
    bool checkPassword(RatingsPrompts::Purpose purpose = RatingsPrompts::Purpose::kCheck);
    // The new-password dialog; true when a new password was stored.
    bool setNewPassword();
    // What a protected change asks: the password when one is set, else a
    // new one (so the first protected change creates it).
    bool passGate();

    // Whether the page may be opened or saved: always while ratings are
    // off, blocking is off or the page does not violate (and for no page).
    // A blocked page asks for the password when it may override the block,
    // else shows the block notice.
    bool mayOpen(const WebPage* page);

    // Says that the ratings settings could not be written to the store.
    void reportSaveFailure();

private:
    RatingsPrompts::Refusal acceptNewPassword(std::string& entered, std::string& confirmed);

    RatingsSettings& m_settings;
    Registry& m_store;
    RatingsPrompts& m_prompts;
};
