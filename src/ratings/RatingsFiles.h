#pragma once

#include <string>
#include <vector>

// Where rating-system files are found. A relative name is looked up in the
// program's data folders (the installed one, then the source tree's for a
// build run in place), then in the user's settings folder
// ($XDG_CONFIG_HOME/trellisway, default ~/.config/trellisway); never in the
// working directory. An absolute name is used as it is.
namespace RatingsFiles {

extern const char* const kDefaultName; // "BRAMBLEDON.RAT", shipped with the program

// The folders searched for a relative name, in order.
std::vector<std::string> searchFolders();

// The path of the file `name` names; empty when it does not exist.
std::string find(const std::string& name);

// The file to load for the setting `name`: the one it names when that
// exists, otherwise the shipped default; empty when neither exists.
std::string resolve(const std::string& name);

} // namespace RatingsFiles
