#pragma once

#include "core/ratings/RatingsPrompts.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Answers the ratings' dialogs from a script: each password prompt takes
// the next entry (nullopt: Cancel); the new-password dialog takes pairs
// until one is accepted or the pairs run out (Cancel). Everything shown is
// recorded.
class ScriptedPrompts : public RatingsPrompts {
public:
    std::deque<std::optional<std::string>> passwords;
    std::deque<std::pair<std::string, std::string>> newPasswords;
    std::vector<Purpose> asked;
    std::vector<std::string> messages; // "title: text"
    std::vector<std::string> refusals;
    int blockedNotices = 0;
    int newPasswordDialogs = 0;

    bool askPassword(Purpose purpose, std::string& password) override
    {
        asked.push_back(purpose);
        if (passwords.empty() || !passwords.front()) {
            if (!passwords.empty())
                passwords.pop_front();
            return false;
        }
        password = *passwords.front();
        passwords.pop_front();
        return true;
    }

    bool askNewPassword(const std::function<Refusal(std::string&, std::string&)>& accept) override
    {
        ++newPasswordDialogs;
        while (!newPasswords.empty()) {
            auto [entered, confirmed] = newPasswords.front();
            newPasswords.pop_front();
            Refusal refusal = accept(entered, confirmed);
            if (refusal.text.empty())
                return true;
            refusals.push_back(refusal.title + ": " + refusal.text);
        }
        return false;
    }

    void showBlocked() override { ++blockedNotices; }

    void showMessage(Icon, const std::string& title, const std::string& text) override
    {
        messages.push_back(title + ": " + text);
    }
};
