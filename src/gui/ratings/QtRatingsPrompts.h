/*
 * Implements RatingsPrompts with Qt dialogs that are modal over the owner widget they are given.
 */
#pragma once

#include "core/ratings/RatingsPrompts.h"

class QWidget;

// The ratings' dialogs as widgets, modal over `owner`.
class QtRatingsPrompts : public RatingsPrompts {
public:
    explicit QtRatingsPrompts(QWidget* owner)
        : m_owner(owner)
    {
    }

    bool askPassword(Purpose purpose, std::string& password) override;
    bool askNewPassword(const std::function<Refusal(std::string&, std::string&)>& accept) override;
    void showBlocked() override;
    void showMessage(Icon icon, const std::string& title, const std::string& text) override;

private:
    // Used only as the parent of the dialogs and message boxes; never deleted here.
    QWidget* m_owner;
};
