#include "find/SearchWords.h"

#include <cstring>
#include <string>

namespace {

void keep(std::vector<Str>& words, const std::string& word)
{
    if (!word.empty())
        words.push_back(Str(word.c_str()));
}

void dropLeadingBlank(std::string& rest)
{
    if (!rest.empty() && rest[0] == ' ')
        rest.erase(0, 1);
}

// A phrase at the front of `rest`: the text after the opening quote up to
// the closing one. Returns false when the split ends.
bool takePhrase(std::string& rest, std::vector<Str>& words)
{
    size_t close = rest.find('"', 1);
    size_t length = close == std::string::npos ? rest.size() - 1 : close - 1;
    keep(words, rest.substr(1, length));
    rest.erase(1, length); // the quotes stay
    if (rest.size() <= 2)
        return false;
    rest.erase(0, rest[2] == ' ' ? 3 : 2);
    return true;
}

// A plain word at the front of `rest`, ended by `stop` (a blank, or a blank
// or a quote). Returns false when the split ends.
bool takeWord(std::string& rest, const char* stop, std::vector<Str>& words)
{
    size_t end = rest.find_first_of(stop);
    keep(words, rest.substr(0, end));
    rest.erase(0, end);
    if (rest.size() <= 1)
        return false;
    dropLeadingBlank(rest);
    return true;
}

} // namespace

void splitSearchWords(const Str& text, std::vector<Str>& words)
{
    std::string rest = static_cast<const char*>(text);
    for (;;) {
        bool more;
        if (rest.find('"') == std::string::npos) {
            if (rest.find(' ') == std::string::npos) {
                keep(words, rest);
                return;
            }
            more = takeWord(rest, " ", words);
        } else if (rest[0] == '"') {
            more = takePhrase(rest, words);
        } else {
            more = takeWord(rest, " \"", words);
        }
        if (!more)
            return;
    }
}

namespace {

// Str's word separators and those of markup and addresses.
bool boundsBodyWord(char c)
{
    static constexpr char kSeparators[] = " \t\n\r,.?!:;\"<>/#=&()'";
    return c != '\0' && std::strchr(kSeparators, c) != nullptr;
}

} // namespace

int findInBody(const Str& text, const Str& word, int exact, int whole)
{
    if (!whole)
        return text.find(word, 0, exact, 0);
    const int m = word.len();
    const int n = text.len();
    for (int from = 0;;) {
        const int at = text.find(word, from, exact, 0);
        if (at < 0)
            return -1;
        const bool before = at == 0 || boundsBodyWord(static_cast<char>(text[at - 1]));
        const bool after = at + m >= n || boundsBodyWord(static_cast<char>(text[at + m]));
        if (before && after)
            return at;
        from = at + 1;
    }
}
