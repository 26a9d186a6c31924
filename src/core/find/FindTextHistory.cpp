/*
 * Keeps the history as string values under Settings::kMainKey plus the history's name, one value
 * per position. remember rebuilds the list in memory, rewrites it from slot 0 in the new order and
 * then flushes the store.
 */
#include "core/find/FindTextHistory.h"

#include "core/app/Settings.h"
#include "platform/Registry.h"

#include <algorithm>
#include <strings.h>

namespace {

// Each entry is read into a buffer of 256 bytes.
constexpr int kValueBuffer = 256;

} // namespace

FindTextHistory::FindTextHistory(Registry& store, const char* name)
    : m_store(store)
    , m_name(name)
{
}

std::string FindTextHistory::key() const
{
    return std::string(Settings::kMainKey) + "\\" + m_name;
}

std::string FindTextHistory::valueName(int index) const
{
    return m_name + std::to_string(index);
}

std::vector<std::string> FindTextHistory::entries() const
{
    std::vector<std::string> texts;
    // Slots that fail to read or hold an empty string are skipped, so the returned list has no
    // gaps.
    for (int i = 0; i < kSize; ++i) {
        std::string value;
        if (m_store.getString(key().c_str(), valueName(i).c_str(), value, kValueBuffer) == 0
            && !value.empty())
            texts.push_back(value);
    }
    return texts;
}

std::string FindTextHistory::remember(const std::string& typed)
{
    const std::string text = typed.substr(0, kMaxText);
    if (text.empty())
        return text;
    std::vector<std::string> texts = entries();
    // Removing a case-insensitive match first moves a repeated text to the front instead of
    // listing it twice.
    std::erase_if(
        texts, [&](const std::string& entry) { return strcasecmp(entry.c_str(), text.c_str()) == 0; });
    texts.insert(texts.begin(), text);
    // With eight stored and a new text, the list reaches nine and the oldest is cut. A repeated
    // text never makes it grow.
    if (texts.size() > static_cast<size_t>(kSize))
        texts.resize(kSize);
    for (size_t i = 0; i < texts.size(); ++i)
        m_store.setString(key().c_str(), valueName(static_cast<int>(i)).c_str(), texts[i]);
    m_store.flush();
    return text;
}
