/*
 * Puts the supervisor password and the block test behind the prompts. The entries come from the
 * prompts, and the stored password and switches come from the ratings settings. passGate checks
 * the password when one exists and otherwise creates the first one.
 */
#include "core/ratings/RatingGate.h"

#include "platform/Registry.h"
#include "ratings/LabelEvaluation.h"
#include "ratings/RatingsSettings.h"
#include "ratings/SupervisorPassword.h"

using Icon = RatingsPrompts::Icon;

bool RatingGate::checkPassword(RatingsPrompts::Purpose purpose)
{
    std::string entered;
    // Cancel and an empty entry fail without a message; an empty entry is never compared with the
    // stored password.
    if (!m_prompts.askPassword(purpose, entered) || entered.empty()) {
        SupervisorPassword::wipe(entered);
        return false;
    }
    if (m_settings.checkPassword(entered))
        return true;
    m_prompts.showMessage(Icon::kError, "Trellisway - Wrong Password!",
        "You have entered the wrong password!\n\nRemember, passwords are case sensitive.");
    return false;
}

bool RatingGate::setNewPassword()
{
    return m_prompts.askNewPassword([this](std::string& entered, std::string& confirmed) {
        return acceptNewPassword(entered, confirmed);
    });
}

RatingsPrompts::Refusal RatingGate::acceptNewPassword(std::string& entered, std::string& confirmed)
{
    // This starts as the empty-text refusal, which the prompts take as acceptance. Each failed
    // test fills in the text, and only a mismatch also clears the fields.
    RatingsPrompts::Refusal refusal { "Trellisway - Error", "", false };
    if (entered.empty())
        refusal.text = "You did not enter a password!";
    else if (entered != confirmed)
        refusal = { "Trellisway - Error", "The new password and confirmed password do not match.", true };
    else if (entered.size() > static_cast<size_t>(RatingsSettings::kMaxPassword))
        refusal.text = "The password is too long: at most " + std::to_string(RatingsSettings::kMaxPassword)
            + " characters.";
    else if (m_settings.setPassword(m_store, entered) != 0)
        refusal.text = "The new password could not be saved to " + m_store.file() + ".";
    // Both entries are wiped whatever the outcome, before the refusal returns to the dialog.
    SupervisorPassword::wipe(entered);
    SupervisorPassword::wipe(confirmed);
    return refusal;
}

bool RatingGate::passGate()
{
    return m_settings.hasPassword() ? checkPassword() : setNewPassword();
}

bool RatingGate::mayOpen(const WebPage* page)
{
    const RatingSwitches& switches = m_settings.switches;
    // A missing page, ratings off or blocking off lets the page through without evaluating its
    // labels.
    if (!page || !switches.ratingsOn || !switches.blockViolated)
        return true;
    if (!LabelEvaluation::violates(*page, switches))
        return true;
    if (switches.passwordOverride)
        return checkPassword(RatingsPrompts::Purpose::kOverride);
    m_prompts.showBlocked();
    return false;
}

void RatingGate::reportSaveFailure()
{
    m_prompts.showMessage(Icon::kError, "Trellisway",
        "The ratings settings could not be saved to " + m_store.file()
            + ". They apply until Trellisway ends.");
}
