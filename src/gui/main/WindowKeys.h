#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Keys the main window answers wherever its focus is. Esc stops the
// exploration from any widget of the window, also from the menu bar a menu
// left in keyboard mode when Esc closed it (the bar takes that Esc for
// itself, so the window's shortcut alone does not fire). Shift+F10 opens the
// context menu of the focused widget, as the Menu key does.
class WindowKeys : public QObject {
public:
    // `stop` runs the Stop command and returns whether it could (false when
    // nothing is being explored).
    WindowKeys(QWidget* window, std::function<bool()> stop);
    ~WindowKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inWindow(QObject* watched) const;
    void openContextMenu();

    QWidget* m_window;
    std::function<bool()> m_stop;
};
