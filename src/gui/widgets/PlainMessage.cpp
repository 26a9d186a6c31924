/*
 * Shows a modal message box, mapping kError to Critical, kWarning to Warning and any other value
 * to Information, and returns when it is closed.
 */
#include "gui/widgets/PlainMessage.h"

#include <QMessageBox>

namespace PlainMessage {

void show(QWidget* owner, Icon icon, const std::string& title, const std::string& text)
{
    QMessageBox box(owner);
    box.setIcon(icon == Icon::kError ? QMessageBox::Critical
            : icon == Icon::kWarning ? QMessageBox::Warning
                                     : QMessageBox::Information);
    box.setWindowTitle(QString::fromStdString(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.exec();
}

} // namespace PlainMessage
