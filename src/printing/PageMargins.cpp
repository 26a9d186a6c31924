/*
 * Reads and writes the four page margins under one settings key, and checks margins against a
 * paper size. load starts from the defaults and replaces a margin only when its value reads back
 * and is no more than ten inches. problem refuses negative margins first, then margins that leave
 * less than the least printable rectangle.
 */
#include "printing/PageMargins.h"

#include "platform/Registry.h"

const char PageMargins::kRegistryKey[] = "Software\\Corvenhall\\Trellisway\\PageSetup";

namespace {

// Margins are read back only when they are sensible: at most ten inches.
constexpr unsigned kLargestMargin = 10000;

void loadMargin(const Registry& store, const char* name, int& margin)
{
    unsigned value = 0;
    // A failed read (a nonzero result) or a value out of range, say 12000, leaves that margin at
    // its default of 500.
    if (store.getDword(PageMargins::kRegistryKey, name, value) == 0 && value <= kLargestMargin)
        margin = static_cast<int>(value);
}

} // namespace

PageMargins PageMargins::load(const Registry& store)
{
    PageMargins margins;
    loadMargin(store, "MarginLeft", margins.left);
    loadMargin(store, "MarginTop", margins.top);
    loadMargin(store, "MarginRight", margins.right);
    loadMargin(store, "MarginBottom", margins.bottom);
    return margins;
}

void PageMargins::save(Registry& store) const
{
    // Negative margins become large unsigned values here, which load then refuses as over the
    // limit.
    store.setDword(kRegistryKey, "MarginLeft", static_cast<unsigned>(left));
    store.setDword(kRegistryKey, "MarginTop", static_cast<unsigned>(top));
    store.setDword(kRegistryKey, "MarginRight", static_cast<unsigned>(right));
    store.setDword(kRegistryKey, "MarginBottom", static_cast<unsigned>(bottom));
    store.flush();
}

std::string PageMargins::problem(int paperWidth, int paperHeight) const
{
    if (left < 0 || top < 0 || right < 0 || bottom < 0)
        return "Margins cannot be negative.";
    // Example: paper 8500 wide with left and right margins of 500 leaves 7500, above kLeastWidth
    // of 1000; margins of 4000 each leave 500 and are refused.
    if (paperWidth - left - right < kLeastWidth || paperHeight - top - bottom < kLeastHeight)
        return "The margins leave no room on the page for a line of text. Make them smaller.";
    return "";
}
