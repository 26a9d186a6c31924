#pragma once

class QWidget;

// Places the program's other windows as WindowLayout says: centred on the
// window that opened them and within the available area of its screen.
namespace WindowPlacing {

// Centres `window` (at its present size) on `owner`; on the screen of the
// window alone when there is no owner.
void centreOn(QWidget* window, const QWidget* owner);
// Moves `window`, shrinking it if need be, back within its screen.
void keepOnScreen(QWidget* window);

} // namespace WindowPlacing
