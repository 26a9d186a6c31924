/*
 * Declares the desktop implementation of the FindDialogs interface, whose four methods each show
 * one modal Qt dialog.
 */
#pragma once

#include "core/find/FindDialogs.h"

// The Find window's dialogs on the desktop.
class QtFindDialogs : public FindDialogs {
public:
    std::string chooseCriteriaToOpen(const std::string& folder) override;
    bool askSaveCriteria(SaveCriteriaRequest& request, const std::string& folder) override;
    std::string chooseReportFile(const std::string& folder) override;
    bool confirm(const std::string& title, const std::string& text) override;
};
