#pragma once

#include <string>
#include <vector>

// Checks a file a command is to write before the work that produces it, so
// that a name that cannot be written is refused at once. Returns the message
// for the user, or "" when the file can be written. `what` names the file in
// the message ("the report"); `inputs` are the files the command reads, which
// its output must not replace (also under another name or through a link).
std::string outputFileProblem(
    const std::string& what, const std::string& path, const std::vector<std::string>& inputs = {});
