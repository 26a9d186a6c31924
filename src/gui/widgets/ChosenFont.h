#pragma once

#include <QFont>

struct FontChoice;

// The Qt font of a font the settings hold (face, pixel size, weight,
// italic), as the Options sheet's samples and the window's views show it.
namespace ChosenFont {

// The font chosen, or the application's font when none was.
QFont of(const FontChoice& choice);
// The font chosen, or `font` when none was.
QFont of(const FontChoice& choice, QFont font);

} // namespace ChosenFont
