#pragma once

#include <string>

class QWidget;

// A modal message box over `owner` whose text is plain text: messages may
// carry a page's title or address.
namespace PlainMessage {

enum class Icon { kInformation, kWarning, kError };

void show(QWidget* owner, Icon icon, const std::string& title, const std::string& text);

// The icon of a dialog interface's own Icon enumeration (the same three
// values in the same order).
template <typename E> Icon iconOf(E icon)
{
    static_assert(static_cast<int>(E::kInformation) == static_cast<int>(Icon::kInformation)
        && static_cast<int>(E::kWarning) == static_cast<int>(Icon::kWarning)
        && static_cast<int>(E::kError) == static_cast<int>(Icon::kError));
    return static_cast<Icon>(static_cast<int>(icon));
}

} // namespace PlainMessage
