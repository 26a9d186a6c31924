/*
 * Builds five tabs whose signal handlers write each user change straight into the shared FindForm
 * and then let the form's enabling rules decide which controls take input. showForm() goes the
 * other way: it copies the form into every control under QSignalBlocker, so showing a value does
 * not write it back. The numeric criteria are NumberPair entries in m_numbers, made in tab order
 * (size, links, children, parents, external); valueBox(), operatorBox(), showNumbers() and
 * focusFirstControl() depend on that list. Content-row states change through the context menu or a
 * double click and are redrawn with FindControls::showContent.
 */
#include "gui/find/FindCriteriaPages.h"

#include "core/find/FindCommands.h"
#include "gui/find/FindControls.h"
#include "gui/widgets/DisplayText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString text(const std::string& bytes)
{
    return displayText(bytes);
}

QLabel* label(const char* caption, QWidget* buddy = nullptr)
{
    auto* shown = new QLabel(QString::fromUtf8(caption));
    shown->setTextFormat(Qt::PlainText);
    if (buddy)
        shown->setBuddy(buddy);
    return shown;
}

// Signals are blocked so that showing a value fires no handler that writes to the form. A matching
// row is selected when there is one, so the list and the edit text agree; the text is set anyway
// for a value not in the list.
void showEditText(QComboBox* box, const std::string& value)
{
    const QSignalBlocker quiet(box);
    const int index = box->findText(text(value), Qt::MatchExactly);
    if (index >= 0)
        box->setCurrentIndex(index);
    box->setEditText(text(value));
}

} // namespace

// The tab order fixes the page indexes focusFirstControl uses. showForm runs last, after every
// control exists.
FindCriteriaPages::FindCriteriaPages(FindForm& form, QWidget* parent)
    : QTabWidget(parent)
    , m_form(form)
{
    addTab(createTypePage(), QStringLiteral("Type and Text"));
    addTab(createContentPage(), QStringLiteral("Page Content"));
    addTab(createConnectionsPage(), QStringLiteral("Page Connections"));
    addTab(createRatingPage(), QStringLiteral("Page Rating"));
    addTab(createReferencePage(), QStringLiteral("Reference"));
    connect(this, &QTabWidget::currentChanged, this, &FindCriteriaPages::focusFirstControl);
    showForm();
}

// The member pointer ties each box to one flag. For example, ticking "&Body" sets m_form.inBody to
// true and then re-runs the enabling rules.
QCheckBox* FindCriteriaPages::checkBox(const char* caption, bool FindForm::*field)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption));
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
        m_form.*field = on;
        applyEnabling();
    });
    return box;
}

QComboBox* FindCriteriaPages::typeListBox(const FindForm& form)
{
    auto* box = new QComboBox;
    for (int type : form.typeDisplayOrder()) {
        // The marker is not a type. It adds a separator and then a heading whose data is -1, with
        // no flags so it can't be chosen.
        if (type == FindForm::kOlderTypes) {
            box->insertSeparator(box->count());
            box->addItem(QStringLiteral("Older types"), -1);
            // A heading: shown, never chosen.
            if (auto* items = qobject_cast<QStandardItemModel*>(box->model()))
                items->item(box->count() - 1)->setFlags(Qt::NoItemFlags);
            continue;
        }
        // at() throws std::out_of_range for a display-order entry past the end of typeList.
        box->addItem(displayText(form.typeList.at(static_cast<size_t>(type))), type);
    }
    return box;
}

int FindCriteriaPages::typeOfRow(const QComboBox* box, int row)
{
    const QVariant type = box->itemData(row);
    // Rows with no data, such as the separator, also give -1.
    return type.isValid() ? type.toInt() : -1;
}

void FindCriteriaPages::showType(QComboBox* box, int type)
{
    // A negative type clears the choice. findData returns -1 for a type not in the list, which
    // clears it too.
    box->setCurrentIndex(type < 0 ? -1 : box->findData(type));
}

QWidget* FindCriteriaPages::createTypePage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    m_type = typeListBox(m_form);
    // activated fires only for a user's choice. chooseType may change other fields, so the whole
    // form is shown again.
    connect(m_type, &QComboBox::activated, this, [this](int row) {
        m_form.chooseType(typeOfRow(m_type, row));
        showForm();
    });
    m_text = FindControls::choiceBox({}, true);
    m_text->lineEdit()->setMaxLength(255);
    connect(m_text, &QComboBox::editTextChanged, this,
        [this](const QString& typed) { m_form.text = typed.toStdString(); });
    m_url = checkBox("&URL", &FindForm::inUrl);
    m_title = checkBox("Tit&le", &FindForm::inTitle);
    m_body = checkBox("&Body", &FindForm::inBody);
    m_limit = FindControls::choiceBox(FindForm::valueChoices(), true);
    // textEdited fires only for typing, not when showEditText sets the text. When the typed value
    // is taken as kAll, the box is made to show kAll.
    connect(m_limit->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& typed) {
        m_form.limit = FindForm::typedValue(typed.toStdString());
        if (m_form.limit == FindForm::kAll)
            showEditText(m_limit, m_form.limit);
    });
    // Valid because the box was filled from valueChoices() in the same order.
    connect(m_limit, &QComboBox::activated, this,
        [this](int index) { m_form.limit = FindForm::valueChoices()[static_cast<size_t>(index)]; });
    m_duplicates = checkBox("Do&n't show duplicates", &FindForm::noDuplicates);
    m_whole = checkBox("Match wh&ole word", &FindForm::wholeWord);
    m_case = checkBox("Match &case", &FindForm::matchCase);
    m_any = new QRadioButton(QStringLiteral("An&y"));
    m_all = new QRadioButton(QStringLiteral("&All"));
    auto* words = new QButtonGroup(page);
    words->addButton(m_any);
    words->addButton(m_all);
    // Only All is connected: choosing Any unchecks All through the group, and that sets allWords
    // to false.
    connect(m_all, &QRadioButton::toggled, this, [this](bool on) { m_form.allWords = on; });

    grid->addWidget(label("Of ty&pe:", m_type), 0, 0);
    grid->addWidget(m_type, 0, 1, 1, 4);
    grid->addWidget(label("Containing te&xt:", m_text), 1, 0);
    grid->addWidget(m_text, 1, 1, 1, 4);
    grid->addWidget(label("Look in:"), 2, 0);
    grid->addWidget(m_url, 2, 1);
    grid->addWidget(m_title, 2, 2);
    grid->addWidget(m_body, 2, 3);
    grid->addWidget(label("Li&mit returns to:", m_limit), 3, 0);
    grid->addWidget(m_limit, 3, 1);
    grid->addWidget(m_duplicates, 3, 2, 1, 2);
    grid->addWidget(m_whole, 4, 0, 1, 2);
    grid->addWidget(m_case, 4, 2, 1, 2);
    grid->addWidget(label("Search for:"), 5, 0);
    grid->addWidget(m_any, 5, 1);
    grid->addWidget(m_all, 5, 2);
    grid->addWidget(label("of the text strings entered"), 5, 3, 1, 2);
    grid->setRowStretch(6, 1);
    return page;
}

void FindCriteriaPages::addNumberRow(
    QGridLayout* grid, int row, const char* caption, FindForm::Comparison& value)
{
    NumberPair pair { &value, FindControls::choiceBox(FindForm::valueChoices(), true),
        FindControls::choiceBox(FindForm::operatorLabels(), false) };
    grid->addWidget(label(caption, pair.valueBox), row, 0);
    grid->addWidget(pair.operatorBox, row, 1);
    grid->addWidget(pair.valueBox, row, 2);
    connectNumberPair(pair);
    // The pair is stored by value and the lambdas hold their own copy, so the vector growing does
    // not affect them.
    m_numbers.push_back(pair);
}

void FindCriteriaPages::connectNumberPair(const NumberPair& pair)
{
    // When the new value leaves the operator unused, the numbers are shown again from the form, so
    // the boxes show what setValue stored.
    connect(pair.valueBox->lineEdit(), &QLineEdit::textEdited, this, [this, pair](const QString& typed) {
        FindForm::setValue(*pair.value, typed.toStdString());
        if (!pair.value->operatorEnabled())
            showNumbers();
        applyEnabling();
    });
    connect(pair.valueBox, &QComboBox::activated, this, [this, pair](int index) {
        FindForm::setValue(*pair.value, FindForm::valueChoices()[static_cast<size_t>(index)]);
        showNumbers();
        applyEnabling();
    });
    // The operator's index is its position in operatorLabels(); showNumbers shows an index outside
    // 0 to 5 as the first operator.
    connect(pair.operatorBox, &QComboBox::activated, this, [pair](int index) { pair.value->op = index; });
}

QWidget* FindCriteriaPages::createContentPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    addNumberRow(grid, 0, "Si&ze of a page (in KB):", m_form.size);
    addNumberRow(grid, 1, "Number of &links per page:", m_form.links);
    m_content = new QTreeWidget;
    m_content->setRootIsDecorated(false);
    m_content->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_content->setHeaderLabels({ QStringLiteral("Pages that contain:"), QStringLiteral("Include Status") });
    m_content->header()->resizeSection(0, 150);
    m_content->header()->resizeSection(1, 200);
    m_content->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_content, &QWidget::customContextMenuRequested, this, &FindCriteriaPages::contentMenu);
    connect(m_content, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* item) { advanceContentRow(m_content->indexOfTopLevelItem(item)); });
    grid->addWidget(m_content, 2, 0, 1, 3);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* FindCriteriaPages::createConnectionsPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    addNumberRow(grid, 0, "Number of referred pages (&children):", m_form.children);
    addNumberRow(grid, 1, "Number of referring pages (&parents):", m_form.parents);
    addNumberRow(grid, 2, "Number of e&xternal links per page:", m_form.external);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* FindCriteriaPages::createRatingPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    m_rated = checkBox("Include pages that are &rated:", &FindForm::rated);
    m_violate = checkBox("Include pages that vi&olate the current rating settings:", &FindForm::violate);
    m_ratedYes = new QRadioButton(QStringLiteral("Yes"));
    m_ratedNo = new QRadioButton(QStringLiteral("No"));
    m_violateYes = new QRadioButton(QStringLiteral("Yes"));
    m_violateNo = new QRadioButton(QStringLiteral("No"));
    auto* ratedGroup = new QButtonGroup(page);
    ratedGroup->addButton(m_ratedYes);
    ratedGroup->addButton(m_ratedNo);
    auto* violateGroup = new QButtonGroup(page);
    violateGroup->addButton(m_violateYes);
    violateGroup->addButton(m_violateNo);
    // As with Any and All, only the Yes buttons write; choosing No clears Yes through the group.
    connect(m_ratedYes, &QRadioButton::toggled, this, [this](bool on) { m_form.ratedYes = on; });
    connect(m_violateYes, &QRadioButton::toggled, this, [this](bool on) { m_form.violateYes = on; });
    grid->addWidget(m_rated, 0, 0);
    grid->addWidget(m_ratedYes, 0, 1);
    grid->addWidget(m_ratedNo, 0, 2);
    grid->addWidget(m_violate, 1, 0);
    grid->addWidget(m_violateYes, 1, 1);
    grid->addWidget(m_violateNo, 1, 2);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* FindCriteriaPages::createReferencePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_reference = new QLineEdit;
    connect(m_reference, &QLineEdit::textEdited, this,
        [this](const QString& typed) { m_form.referenceUrl = typed.toStdString(); });
    layout->addWidget(label("Find pages that refer to the following &URL:", m_reference));
    layout->addWidget(m_reference);
    auto* note = label("Enter the exact address of the object you are looking for, including its scheme "
                       "(http://...): only exact matches are found.");
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    return page;
}

void FindCriteriaPages::setHistory(const std::vector<std::string>& texts)
{
    // Blocked so that clear() does not empty the form's text through editTextChanged. The typed
    // text is put back after the list is replaced.
    const QSignalBlocker quiet(m_text);
    const QString typed = m_text->currentText();
    m_text->clear();
    for (const std::string& entry : texts)
        m_text->addItem(text(entry));
    m_text->setEditText(typed);
}

void FindCriteriaPages::showForm()
{
    {
        const QSignalBlocker quietType(m_type);
        showType(m_type, m_form.typeIndex);
    }
    showEditText(m_text, m_form.text);
    const std::pair<QCheckBox*, bool> boxes[] = { { m_url, m_form.inUrl }, { m_title, m_form.inTitle },
        { m_body, m_form.inBody }, { m_duplicates, m_form.noDuplicates }, { m_whole, m_form.wholeWord },
        { m_case, m_form.matchCase }, { m_rated, m_form.rated }, { m_violate, m_form.violate } };
    // Blocked so each box does not write back and re-run applyEnabling; the enabling is applied
    // once at the end.
    for (const auto& [box, on] : boxes) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    const std::pair<QRadioButton*, bool> radios[] = { { m_all, m_form.allWords }, { m_any, !m_form.allWords },
        { m_ratedYes, m_form.ratedYes }, { m_ratedNo, !m_form.ratedYes }, { m_violateYes, m_form.violateYes },
        { m_violateNo, !m_form.violateYes } };
    // A radio button in an exclusive group can't be unchecked directly. Only the one that should
    // be on is checked, and the group clears its partner.
    for (const auto& [radio, on] : radios) {
        const QSignalBlocker quiet(radio);
        if (on)
            radio->setChecked(true);
    }
    showEditText(m_limit, m_form.limit);
    showNumbers();
    showContent();
    {
        const QSignalBlocker quiet(m_reference);
        m_reference->setText(text(m_form.referenceUrl));
    }
    applyEnabling();
}

void FindCriteriaPages::showNumbers()
{
    for (const NumberPair& pair : m_numbers) {
        showEditText(pair.valueBox, pair.value->value);
        const QSignalBlocker quiet(pair.operatorBox);
        pair.operatorBox->setCurrentIndex(pair.value->op >= 0 && pair.value->op < 6 ? pair.value->op : 0);
    }
}

void FindCriteriaPages::showContent()
{
    FindControls::showContent(*m_content, m_form.content, &FindForm::stateText);
}

void FindCriteriaPages::applyEnabling()
{
    const FindForm::Enabling on = m_form.enabling();
    m_text->setEnabled(on.text);
    m_body->setEnabled(on.body);
    m_reference->setEnabled(on.reference);
    m_content->setEnabled(on.content);
    m_rated->setEnabled(on.ratingBoxes);
    m_violate->setEnabled(on.ratingBoxes);
    m_ratedYes->setEnabled(on.ratedButtons);
    m_ratedNo->setEnabled(on.ratedButtons);
    m_violateYes->setEnabled(on.violateButtons);
    m_violateNo->setEnabled(on.violateButtons);
    // Each numeric row's operator takes input only when its value makes it meaningful.
    for (const NumberPair& pair : m_numbers)
        pair.operatorBox->setEnabled(pair.value->operatorEnabled());
}

void FindCriteriaPages::setSelectedContentState(int state)
{
    for (QTreeWidgetItem* item : m_content->selectedItems()) {
        const int row = m_content->indexOfTopLevelItem(item);
        // Rows outside the form's content are skipped.
        if (row >= 0 && row < static_cast<int>(m_form.content.size()))
            m_form.content[static_cast<size_t>(row)].state = state;
    }
    showContent();
}

void FindCriteriaPages::advanceContentRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_form.content.size()))
        return;
    FindForm::ContentRow& at = m_form.content[static_cast<size_t>(row)];
    at.state = FindForm::nextState(at.state);
    showContent();
}

void FindCriteriaPages::contentMenu(const QPoint& at)
{
    // A right click outside any row opens no menu.
    if (!m_content->itemAt(at))
        return;
    QMenu menu(this);
    const std::pair<int, const char*> entries[] = { { kFindInclude, "Include this type in Find" },
        { kFindRegardless, "Show regardless of this type in Find" },
        { kFindExclude, "Exclude this type in Find" } };
    for (const auto& entry : entries) {
        const int id = entry.first;
        QAction* action = menu.addAction(QString::fromLatin1(entry.second));
        // Each menu command is turned into a content state and applied to every selected row, not
        // only the one clicked.
        connect(action, &QAction::triggered, this,
            [this, id] { setSelectedContentState(FindCommands::contentStateOf(id)); });
    }
    menu.exec(m_content->viewport()->mapToGlobal(at));
}

QComboBox* FindCriteriaPages::valueBox(FindForm::Comparison& which) const
{
    // Found by the address of the form's Comparison. Returns nullptr for one that was given no
    // row.
    for (const NumberPair& pair : m_numbers) {
        if (pair.value == &which)
            return pair.valueBox;
    }
    return nullptr;
}

QComboBox* FindCriteriaPages::operatorBox(FindForm::Comparison& which) const
{
    for (const NumberPair& pair : m_numbers) {
        if (pair.value == &which)
            return pair.operatorBox;
    }
    return nullptr;
}

void FindCriteriaPages::focusFirstControl(int page)
{
    // The first control of each tab, indexed by page. Entry 2 is m_numbers[2], the children box,
    // because the size and links rows come first.
    QWidget* first[] = { m_type, m_numbers.empty() ? nullptr : m_numbers[0].valueBox,
        m_numbers.size() > 2 ? m_numbers[2].valueBox : nullptr, m_rated, m_reference };
    // currentChanged gives -1 when no tab is current, so the bounds are checked.
    if (page >= 0 && page < 5 && first[page])
        first[page]->setFocus();
}
