// Rating-system files and page label texts come from outside: a file the
// user picks, labels from any page. The parser must stop at the end of the
// text whatever it holds, and evaluating labels against whatever the parser
// made must give one of the three verdicts.
#include "ratings/LabelEvaluation.h"
#include "ratings/RatingSystem.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input is a rating-system text, then optionally a zero byte and a
    // label text.
    const char* text = reinterpret_cast<const char*>(data);
    size_t fileLength = 0;
    while (fileLength < size && data[fileLength] != 0)
        ++fileLength;
    // An exact-size copy so a read past the end is caught.
    std::string file(text, fileLength);
    RatingSystem system;
    system.parse(file.data(), file.size());

    for (RatingCategory& category : system.categories)
        category.level = category.min;
    const std::string labels
        = fileLength < size ? std::string(text + fileLength + 1, size - fileLength - 1) : file;
    RatingResult result = LabelEvaluation::evaluate(system, Str(labels.c_str()));
    if (result.rated != 1 || result.verdict < -1 || result.verdict > 1)
        std::abort();
    return 0;
}
