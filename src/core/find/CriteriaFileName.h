#pragma once

#include <string>

// Where a criteria file named in the save or open dialog lives: a relative
// name is taken in the folder used last (the home folder at first), never in
// the program's working directory, and a saved name gets the ".ifc"
// extension unless it already ends in exactly that.
class CriteriaFileName {
public:
    // The folder starts as $HOME (or "/" without one).
    CriteriaFileName();

    const std::string& folder() const { return m_folder; }
    // The absolute path a typed name stands for.
    std::string resolve(const std::string& typed) const;
    // The same with ".ifc" appended unless the name ends in ".ifc" (this
    // letter case only).
    std::string resolveForSave(const std::string& typed) const;
    // The folder of a path chosen or used becomes the one used last.
    void used(const std::string& path);

private:
    std::string m_folder;
};
