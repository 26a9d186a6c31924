/*
 * The progress window PrintJob shows during a print, with the document name, a progress line and
 * Cancel. PrintJob shows it modeless, polls cancelled() between slices and updates the line
 * through showLayout and showPage.
 */
#include "gui/printing/PrintingWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PrintingWindow::PrintingWindow(const QString& documentName, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Printing..."));
    auto* name = new QLabel(documentName, this);
    // Plain text, so markup in a document name shows literally.
    name->setTextFormat(Qt::PlainText);
    m_progress = new QLabel(QStringLiteral("Laying out the pages"), this);
    m_progress->setTextFormat(Qt::PlainText);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Cancel goes through the same reject as Escape, so both set the flag.
    connect(m_cancel, &QPushButton::clicked, this, &PrintingWindow::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(m_progress);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    // Wide enough for its title and a long document name.
    setMinimumWidth(320);
}

void PrintingWindow::showPage(int page, int pages)
{
    m_progress->setText(QStringLiteral("Page %1 of %2").arg(page).arg(pages));
}

void PrintingWindow::showLayout(int done, int total)
{
    m_progress->setText(QStringLiteral("Laying out line %1 of %2").arg(done).arg(total));
}

// Cancel and Escape: the job ends before its next page.
void PrintingWindow::reject()
{
    // Only sets the flag and hides; the running job notices it at its next event pass.
    m_cancelled = true;
    hide();
}
