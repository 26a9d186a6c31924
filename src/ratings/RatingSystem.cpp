/*
 * Lookups scan in file order and return the first match or null; the loader reads a rating-system
 * file whole into memory and hands it to RatingFileParser, which fills this system in place.
 */
#include "ratings/RatingSystem.h"

#include "ratings/RatingFileParser.h"

#include <fstream>
#include <iterator>

const RatingLabel* RatingCategory::labelWithValue(int value) const
{
    for (const RatingLabel& label : labels)
        if (label.value == value)
            return &label;
    return nullptr;
}

const RatingCategory* RatingSystem::categoryNamed(const Str& wanted) const
{
    for (const RatingCategory& category : categories)
        if (category.name == wanted)
            return &category;
    return nullptr;
}

RatingCategory* RatingSystem::categoryNamed(const Str& wanted)
{
    // Reuses the const search; casting the result back is allowed because this overload only runs
    // on a non-const system.
    return const_cast<RatingCategory*>(static_cast<const RatingSystem*>(this)->categoryNamed(wanted));
}

void RatingSystem::parse(const char* text, size_t length)
{
    RatingFileParser(*this).parse(text, length);
}

bool RatingSystem::loadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string text;
    char piece[4096];
    // read() fails on the last short piece but still fills part of the buffer, so the gcount test
    // keeps that tail.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxFileBytes)
            return false;
    }
    if (in.bad())
        return false;
    parse(text.data(), text.size());
    return true;
}
