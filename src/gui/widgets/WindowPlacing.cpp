/*
 * Converts Qt rectangles to WindowLayout rectangles, lets WindowLayout work out where a window
 * belongs, and applies the result by resizing the widget and then moving it.
 */
#include "gui/widgets/WindowPlacing.h"

#include "core/main/WindowLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

WindowLayout::Rect rectOf(const QRect& rect)
{
    return { rect.x(), rect.y(), rect.width(), rect.height() };
}

// Gives the available area of the window's screen. It falls back to the primary screen, and then
// to a fixed 1024 by 768 area at the origin when no screen is known.
QRect available(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void apply(QWidget* window, const WindowLayout::Rect& placed)
{
    window->resize(placed.width, placed.height);
    window->move(placed.x, placed.y);
}

} // namespace

namespace WindowPlacing {

void centreOn(QWidget* window, const QWidget* owner)
{
    const QRect screen = available(owner ? owner : window);
    const QRect over = owner ? owner->frameGeometry() : screen;
    apply(window, WindowLayout::centredOn(rectOf(over), window->width(), window->height(), rectOf(screen)));
}

void keepOnScreen(QWidget* window)
{
    apply(window, WindowLayout::within(rectOf(window->geometry()), rectOf(available(window))));
}

} // namespace WindowPlacing
