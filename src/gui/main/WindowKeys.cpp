#include "gui/main/WindowKeys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>

WindowKeys::WindowKeys(QWidget* window, std::function<bool()> stop)
    : QObject(window)
    , m_window(window)
    , m_stop(std::move(stop))
{
    qApp->installEventFilter(this);
}

WindowKeys::~WindowKeys()
{
    qApp->removeEventFilter(this);
}

// A widget of the window itself, not of a dialog or a popup menu over it.
bool WindowKeys::inWindow(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() == m_window && !QApplication::activePopupWidget();
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !inWindow(watched))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        if (!m_stop())
            return false;
        // The menu bar still sees its Esc, so it leaves keyboard mode too.
        return !qobject_cast<QMenuBar*>(watched);
    }
    if (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        openContextMenu();
        return true;
    }
    return false;
}

// The event the Menu key makes: the window sends it to the focused widget at
// that widget's cursor (an item view's current item).
void WindowKeys::openContextMenu()
{
    QWindow* handle = m_window->windowHandle();
    if (!handle)
        return;
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
    QCoreApplication::sendEvent(handle, &menu);
}
