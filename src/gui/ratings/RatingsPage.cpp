/*
 * Builds the Options sheet's Ratings page around a RatingsPageForm, which holds the switch states
 * and decides what a click may change, and a RatingGate made from the application's ratings, its
 * store and the given prompts. Each box click goes through the form, and then showForm redraws
 * every box and the system line from the form, so the widgets keep no state of their own. The
 * settings button runs the configuration sheet modally and then has the form reread the system.
 * apply hands the store to the form. The caller's prompts must outlive the page unless
 * withDesktopPrompts made the page their owner.
 */
#include "gui/ratings/RatingsPage.h"

#include "core/app/Application.h"
#include "gui/ratings/QtRatingsPrompts.h"
#include "gui/ratings/RatingConfigSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A text with a button at its right.
QHBoxLayout* textAndButton(const char* text, QPushButton* button)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromLatin1(text)));
    row->addStretch();
    row->addWidget(button);
    return row;
}

} // namespace

RatingsPage* RatingsPage::withDesktopPrompts(Application& app, QWidget* parent)
{
    // The prompts exist before the page so that the gate built in the constructor can take a
    // reference to them. Moving the unique_ptr afterwards keeps the object's address, so that
    // reference stays good for the page's life.
    auto prompts = std::make_unique<QtRatingsPrompts>(parent);
    auto* page = new RatingsPage(app, *prompts, parent);
    page->m_ownPrompts = std::move(prompts);
    return page;
}

// The form is built with m_gate, so m_gate must stay declared before m_form in the header.
RatingsPage::RatingsPage(Application& app, RatingsPrompts& prompts, QWidget* parent)
    : SheetPage(parent)
    , m_app(app)
    , m_gate(app.ratings(), app.store(), prompts)
    , m_form(app.ratings(), m_gate)
{
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    intro->addWidget(icon);
    auto* introText = new QLabel(
        QStringLiteral("Trellisway can block a user from opening a web page, if the page has been rated."));
    introText->setWordWrap(true);
    intro->addWidget(introText, 1);
    layout->addLayout(intro);

    auto* general = new QGroupBox(QStringLiteral("General Settings..."));
    auto* generalLayout = new QVBoxLayout(general);
    auto* systemRow = new QHBoxLayout;
    systemRow->addWidget(new QLabel(QStringLiteral("Current Rating System:")));
    m_system = new QLabel;
    m_system->setTextFormat(Qt::PlainText); // the name comes from the rating-system file
    systemRow->addWidget(m_system, 1);
    generalLayout->addLayout(systemRow);
    // addBox files each box in m_boxes under its Box value, which is how showForm finds it again.
    generalLayout->addWidget(addBox(RatingsPageForm::kEnable, "&Enable the current Rating system"));
    m_settingsButton = new QPushButton(QStringLiteral("Change &Settings..."));
    generalLayout->addLayout(textAndButton("Change the Site Rating settings:", m_settingsButton));
    layout->addWidget(general);

    auto* enforcement = new QGroupBox(QStringLiteral("Enforcement..."));
    auto* enforcementLayout = new QVBoxLayout(enforcement);
    enforcementLayout->addWidget(
        addBox(RatingsPageForm::kBlock, "&Block pages that would violate the current rating settings"));
    enforcementLayout->addWidget(
        addBox(RatingsPageForm::kMark, "&Mark pages that would violate the current rating settings"));
    enforcementLayout->addWidget(addBox(RatingsPageForm::kUnrated, "Sho&w unrated pages as violated pages"));
    enforcementLayout->addWidget(
        addBox(RatingsPageForm::kOverride, "Allow password &override on pages that are blocked"));
    layout->addWidget(enforcement);

    m_passwordButton = new QPushButton(QStringLiteral("Change &Password..."));
    layout->addLayout(textAndButton("Change the Site Rating password:", m_passwordButton));
    layout->addStretch();

    connect(m_settingsButton, &QPushButton::clicked, this, &RatingsPage::changeSettings);
    connect(m_passwordButton, &QPushButton::clicked, this, [this] { m_form.changePassword(); });
    // Without this the boxes would start unchecked rather than as the form holds them.
    showForm();
}

QCheckBox* RatingsPage::addBox(RatingsPageForm::Box which, const char* text)
{
    auto* box = new QCheckBox(QString::fromLatin1(text));
    m_boxes[which] = box;
    // clicked, not toggled: only the user's changes ask for the password.
    connect(box, &QCheckBox::clicked, this, [this, which](bool checked) { boxClicked(which, checked); });
    return box;
}

void RatingsPage::boxClicked(RatingsPageForm::Box which, bool checked)
{
    // toggle returns the state the switch ends in. When that differs from the click, for example
    // after a failed password, showForm puts the box back, and changed is not emitted.
    const bool taken = m_form.toggle(which, checked) == checked;
    showForm();
    if (taken)
        emit changed();
}

void RatingsPage::changeSettings()
{
    // When the form refuses, the sheet does not open and nothing is redrawn.
    if (!m_form.mayChangeSettings())
        return;
    RatingConfigSheet::run(m_app, m_gate, this, m_help);
    // The sheet may have chosen another rating-system file, so the form rereads the system before
    // the system line is redrawn.
    m_form.refreshSystem();
    showForm();
}

// The controls as the form has them.
void RatingsPage::showForm()
{
    m_system->setText(QString::fromStdString(m_form.systemLine()));
    // The loop relies on the Box values running contiguously from kEnable to kOverride inside
    // m_boxes' five slots. The enable box follows enableAvailable and the four enforcement boxes
    // follow enforcementAvailable.
    for (int which = RatingsPageForm::kEnable; which <= RatingsPageForm::kOverride; ++which) {
        auto box = static_cast<RatingsPageForm::Box>(which);
        m_boxes[which]->setChecked(m_form.box(box));
        m_boxes[which]->setEnabled(
            which == RatingsPageForm::kEnable ? m_form.enableAvailable() : m_form.enforcementAvailable());
    }
}

bool RatingsPage::apply()
{
    // The form's answer is the page's answer: false when the switches could not be saved.
    return m_form.apply(m_app.store());
}
