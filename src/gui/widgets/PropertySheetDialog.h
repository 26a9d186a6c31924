#pragma once

#include "core/tree/PropertySheet.h"

#include <QDialog>

#include <functional>

class QDialogButtonBox;
class QTabWidget;

// A tabbed property sheet: the pages of a PropertySheet description (plain
// labels and a two-column list) or pages of the caller's own widgets, with
// OK, Cancel, Apply and, when the sheet asks for it, Help; a sheet that only
// shows has Close instead. Apply is enabled once a page reports a change.
class PropertySheetDialog : public QDialog {
    Q_OBJECT
public:
    // The narrowest a sheet opens: its values need the room.
    static constexpr int kMinWidth = 520;

    explicit PropertySheetDialog(const PropertySheet& sheet, QWidget* parent = nullptr);

    // An empty sheet with a Help button, for a sheet of the caller's pages.
    static PropertySheet withHelp(const std::string& caption);

    // Adds a page of the caller's widgets (taking ownership); its index, or
    // -1 when the sheet is full.
    int addPage(QWidget* page, const QString& title, int helpContext = 0);

    QTabWidget* tabs() const { return m_tabs; }
    QDialogButtonBox* buttons() const { return m_buttons; }

    // Enables Apply (a control of a page was changed).
    void setChanged(bool changed);
    // Runs on OK and Apply before applied(); when it returns false the sheet
    // stays open and unchanged (a page refused its values).
    void setApplyCheck(std::function<bool()> check) { m_applyCheck = std::move(check); }

signals:
    void applied(); // OK or Apply
    void helpRequested(int helpContext); // of the page shown

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildPage(const PropertyPage& page) const;
    // The width that shows every value on one line, within the screen.
    int fittedWidth();
    bool apply();

    QTabWidget* m_tabs;
    QDialogButtonBox* m_buttons;
    std::vector<int> m_helpContexts;
    std::function<bool()> m_applyCheck;
    bool m_fitted = false; // grown to its contents when first shown
};
