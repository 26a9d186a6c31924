#pragma once

#include "core/find/FindForm.h"

#include <string>
#include <vector>

class QComboBox;
class QTreeWidget;

// Controls the Find window's criteria pages and the Find Wizard both show.
namespace FindControls {

// A drop-down list of `entries` (plain text); an editable one adds no entry
// of what is typed.
QComboBox* choiceBox(const std::vector<std::string>& entries, bool editable);
// Shows the content rows in `list` (refilled when the number of rows
// changed, else updated in place): name and picture, and the state as
// `stateText` words it.
void showContent(
    QTreeWidget& list, const std::vector<FindForm::ContentRow>& rows, const char* (*stateText)(int));

} // namespace FindControls
