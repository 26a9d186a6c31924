/*
 * Checks in a fixed order: an empty name, then the name being the same file as any non-empty
 * input, then whatever ReplaceFile reports for the path. The first problem found is returned as
 * the message.
 */
#include "OutputFile.h"

#include "TerminalText.h"

#include "platform/ReplaceFile.h"

std::string outputFileProblem(
    const std::string& what, const std::string& path, const std::vector<std::string>& inputs)
{
    if (path.empty())
        return what + " needs a file name";
    const std::string quoted = TerminalText::quoted(path.c_str());
    for (const std::string& input : inputs) {
        if (!input.empty() && ReplaceFile::sameFile(input, path))
            return "cannot write " + what + " " + quoted + ": it is the file "
                + TerminalText::quoted(input.c_str()) + " that is read; choose another name";
    }
    const std::string problem = ReplaceFile::problemWith(path);
    if (!problem.empty())
        return "cannot write " + what + " " + quoted + ": " + problem;
    return "";
}
