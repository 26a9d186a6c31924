#pragma once

#include <string>

// What the Save Find Criteria dialog collects.
struct SaveCriteriaRequest {
    std::string fileName; // as typed or chosen; may be relative
    std::string author; // at most 40 characters
    std::string description = "Trellisway Find Criteria"; // at most 100 characters
    bool chosenByBrowse = false; // the file dialog already asked before replacing
};

// The Find window's own dialogs: the criteria files, the report file and a
// question with OK and Cancel. A window uses one instance; tests replace it
// to answer without a person.
class FindDialogs {
public:
    virtual ~FindDialogs() = default;

    // "Open Find Criteria": the chosen file, starting in `folder`; empty
    // when cancelled.
    virtual std::string chooseCriteriaToOpen(const std::string& folder) = 0;
    // "Save Find Criteria": false when cancelled. An empty file name is the
    // caller's to refuse.
    virtual bool askSaveCriteria(SaveCriteriaRequest& request, const std::string& folder) = 0;
    // "Save as HTML...": the chosen file (the dialog asked before replacing
    // one); empty when cancelled.
    virtual std::string chooseReportFile(const std::string& folder) = 0;
    // A question with OK and Cancel; true for OK.
    virtual bool confirm(const std::string& title, const std::string& text) = 0;
};
