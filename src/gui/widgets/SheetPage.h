#pragma once

#include <QWidget>

#include <functional>

// A page that one window family adds to another's property sheet (the
// Ratings page of the Options sheet): the sheet learns of changes, applies
// the page with its own pages and hands it the help opener, without knowing
// the family's classes.
class SheetPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Who opens the page's help.
    virtual void setHelpOpener(std::function<void(int context)> help) = 0;
    // Makes what the page shows the settings; false when they could not be saved.
    virtual bool apply() = 0;

signals:
    void changed();
};
