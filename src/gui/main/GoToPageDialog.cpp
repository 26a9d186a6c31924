/*
 * Gathers a page-title search in a modeless dialog. Each press of Next Page emits searchRequested
 * with a fresh query() and keeps the dialog open. The receiver reports a miss through showResult,
 * and the next edit of the text clears it.
 */
#include "gui/main/GoToPageDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

GoToPageDialog::GoToPageDialog(QWidget* parent)
    : QDialog(parent)
    , m_text(new QLineEdit(this))
    , m_wholeWord(new QCheckBox(tr("Match &whole word only"), this))
    , m_matchCase(new QCheckBox(tr("Match &case"), this))
    , m_up(new QRadioButton(tr("&Up"), this))
    , m_down(new QRadioButton(tr("&Down"), this))
    , m_result(new QLabel(this))
{
    setWindowTitle(tr("Go To Page"));
    // Modeless, so Next Page can be pressed again while the main window stays usable.
    setModal(false);
    m_text->setMaxLength(kMaxText);
    m_down->setChecked(true);
    m_result->setTextFormat(Qt::PlainText); // quotes what was typed
    m_result->setWordWrap(true);
    m_result->hide();
    // textEdited fires only for the user's own typing, and a stale miss is cleared at once.
    connect(m_text, &QLineEdit::textEdited, this, [this] { showResult(QString()); });

    auto* direction = new QGroupBox(tr("Direction"), this);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(tr("&Next Page"), QDialogButtonBox::ActionRole);
    // Return presses Next Page.
    next->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    // An ActionRole button does not close the dialog, so the search can go on.
    connect(next, &QPushButton::clicked, this, [this] { emit searchRequested(query()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QFormLayout(this);
    layout->addRow(tr("&Title Contains:"), m_text);
    layout->addRow(m_wholeWord);
    layout->addRow(m_matchCase);
    layout->addRow(direction);
    layout->addRow(m_result);
    layout->addRow(buttons);
}

void GoToPageDialog::showResult(const QString& miss)
{
    m_result->setText(miss);
    // An empty text hides the label so that it takes no room.
    m_result->setVisible(!miss.isEmpty());
}

QString GoToPageDialog::resultText() const
{
    return m_result->text();
}

GoToPageQuery GoToPageDialog::query() const
{
    GoToPageQuery query;
    // The typed text is carried as UTF-8 bytes.
    query.text = m_text->text().toUtf8().constData();
    query.down = m_down->isChecked();
    query.wholeWord = m_wholeWord->isChecked();
    query.matchCase = m_matchCase->isChecked();
    return query;
}
