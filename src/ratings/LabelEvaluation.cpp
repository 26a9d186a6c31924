#include "ratings/LabelEvaluation.h"

#include "ratings/RatingSystem.h"
#include "site/WebPage.h"

#include <string_view>

namespace {

// The text between the first '(' of a tab-separated part and the first ')'
// after it (or the part's end); false when the part has no '('.
bool groupOf(std::string_view part, Str& group)
{
    const size_t open = part.find('(');
    if (open == std::string_view::npos)
        return false;
    const size_t close = part.find(')', open + 1);
    const size_t end = close == std::string_view::npos ? part.size() : close;
    group = Str(std::string(part.substr(open + 1, end - open - 1)).c_str());
    return true;
}

// The number after the category's transmit name in the group: the text
// from one separator after the name up to the next space. A name at the
// group's end has no number and counts as 0.
bool valueIn(const Str& group, const RatingCategory& category, int& value)
{
    if (category.transmitName.len() == 0)
        return false;
    const int at = group.find(category.transmitName, 0, 0, 1);
    if (at < 0)
        return false;
    const int start = at + category.transmitName.len() + 1;
    value = 0;
    if (start >= group.len())
        return true;
    int end = group.find(' ', start);
    if (end < 0)
        end = group.len();
    Str text;
    group.substr(start, end - start, text);
    value = static_cast<int>(text);
    return true;
}

// One group against every limit: 0 at the first value above its level, 1
// when some limited category is within its level, -1 when none occurs.
int judgeGroup(const RatingSystem& limits, const Str& group)
{
    int result = -1;
    for (const RatingCategory& category : limits.categories) {
        int value = 0;
        if (!valueIn(group, category, value))
            continue;
        if (value > category.level)
            return 0;
        result = 1;
    }
    return result;
}

} // namespace

namespace LabelEvaluation {

RatingResult evaluate(const RatingSystem& limits, const Str& labels)
{
    RatingResult out { 1, -1 };
    std::string_view rest(static_cast<const char*>(labels), static_cast<size_t>(labels.len()));
    while (true) {
        const size_t tab = rest.find('\t');
        Str group;
        if (groupOf(rest.substr(0, tab), group)) {
            const int judged = judgeGroup(limits, group);
            if (judged == 0)
                out.verdict = 0;
            else if (judged == 1 && out.verdict == -1)
                out.verdict = 1;
        }
        if (tab == std::string_view::npos)
            break;
        rest.remove_prefix(tab + 1);
    }
    return out;
}

bool violates(int rated, int verdict, const RatingSwitches& switches)
{
    return (rated == 1 && verdict == 0) || (rated == 0 && switches.blockUnrated);
}

bool violates(const WebPage& page, const RatingSwitches& switches)
{
    return violates(page.rated, page.ratingVerdict, switches);
}

bool isMarked(const WebPage& page, const RatingSwitches& switches)
{
    return switches.ratingsOn && switches.markPages && violates(page, switches);
}

} // namespace LabelEvaluation
