#pragma once

#include <functional>
#include <string>

// The dialogs of the ratings: the password prompts, the notice of a blocked
// page and messages. The window uses widgets; tests answer from a script.
class RatingsPrompts {
public:
    enum class Icon { kInformation, kWarning, kError };
    // Why a password is asked for: a protected change, or a blocked page
    // that the password may open (its dialog explains the block).
    enum class Purpose { kCheck, kOverride };

    virtual ~RatingsPrompts() = default;

    // "Enter Ratings Password": the entered text, or false for Cancel.
    virtual bool askPassword(Purpose purpose, std::string& password) = 0;
    // The new-password dialog: asked until it is cancelled (false) or
    // `accept` takes the two entries (true). `accept` returns the message to
    // show for entries it refuses, with `clear` set when the fields are to
    // be emptied; an empty text accepts them.
    struct Refusal {
        std::string title;
        std::string text;
        bool clear = false;
    };
    virtual bool askNewPassword(
        const std::function<Refusal(std::string& entered, std::string& confirmed)>& accept)
        = 0;
    // "This page is blocked...": the block cannot be overridden.
    virtual void showBlocked() = 0;
    virtual void showMessage(Icon icon, const std::string& title, const std::string& text) = 0;
};
