/*
 * Turns a settings FontChoice into a QFont, starting from the application font or from a given
 * base font.
 */
#include "gui/widgets/ChosenFont.h"

#include "core/app/Settings.h"

#include <QApplication>

namespace ChosenFont {

QFont of(const FontChoice& choice)
{
    return of(choice, QApplication::font());
}

QFont of(const FontChoice& choice, QFont font)
{
    // An empty face or a size of 0 means no choice, and the base font is returned unchanged.
    if (choice.face.len() == 0 || choice.size == 0)
        return font;
    font.setFamily(QString::fromUtf8(static_cast<const char*>(choice.face)));
    font.setPixelSize(choice.size);
    // A weight of 0 or less keeps the base weight; others are clamped to 1–1000, so 1500 becomes
    // 1000.
    if (choice.weight > 0)
        font.setWeight(static_cast<QFont::Weight>(qBound(1, choice.weight, 1000)));
    font.setItalic(choice.italic != 0);
    return font;
}

} // namespace ChosenFont
