/*
 * Builds a modal Qt wizard that collects find criteria one page at a time into m_form and, when
 * Finish is pressed, turns them into m_criteria. The constructor creates every page at once and
 * registers each under its step id, but the route between pages comes from nextId, which asks
 * m_form.nextStep for the step after the current one. Widgets write straight into m_form through
 * lambdas that hold pointers to members, so the form always matches the controls.
 * validateCurrentPage runs on each Next or Finish: it stores typed search text in the history,
 * lets the form leave the step, and on the finished page fills the criteria. run shows the wizard
 * and, if it is accepted, opens a Find window with those criteria.
 */
#include "gui/find/FindWizard.h"

#include "core/app/Application.h"
#include "core/find/FindTextHistory.h"
#include "gui/find/FindControls.h"
#include "gui/find/FindCriteriaPages.h"
#include "gui/find/FindWindow.h"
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
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Plain-text format keeps captions from being read as rich text, and word wrap lets long
// explanations fit the page width.
QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Serves as the callback of Yes/No questions, so that one answer enables or disables a whole group
// of controls together.
void enableAll(const std::vector<QWidget*>& widgets, bool on)
{
    for (QWidget* widget : widgets)
        widget->setEnabled(on);
}

} // namespace

// m_form starts from FindForm::fileTypesOf applied to the explorer's file types, before any page
// reads it.
FindWizard::FindWizard(Application& app, QWidget* parent)
    : QWizard(parent)
    , m_app(app)
    , m_form(FindForm::fileTypesOf(app.explorer().fileTypes))
{
    setWindowTitle(QStringLiteral("Find Wizard"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    // setPage keys each page by its step id, so the order of these calls does not decide
    // navigation. The text and where builders are each used twice: with true for page text and
    // with false for link text.
    createWelcome();
    createTypePage();
    createTextPage(FindWizardForm::kPageText, true);
    createWherePage(FindWizardForm::kPageWhere, true);
    createTextPage(FindWizardForm::kLinkText, false);
    createWherePage(FindWizardForm::kLinkWhere, false);
    createLimitPage();
    createSizePage();
    createContentPage();
    createConnectionsPage();
    createRatingsPage();
    createReferencePage();
    createFinishedPage();
    // Opens the wizard on the welcome page however the step ids happen to be numbered.
    setStartId(FindWizardForm::kWelcome);
    // The text pages start in their text box.
    connect(this, &QWizard::currentIdChanged, this, [this](int step) {
        // On entering either text page, focus goes to that page's combo box so the user can type
        // at once.
        if (step == FindWizardForm::kPageText || step == FindWizardForm::kLinkText)
            (step == FindWizardForm::kPageText ? m_pageText : m_linkText)->setFocus();
    });
}

// The wizard lives on the stack, so criteria() and form() are read before it is destroyed at the
// end of this function.
void FindWizard::run(Application& app, WindowDialogs& messages, WindowServices* main)
{
    FindWizard wizard(app);
    if (wizard.exec() == QDialog::Accepted)
        FindWindow::open(app, messages, main, &wizard.criteria(), wizard.form().contentWanted);
}

int FindWizard::nextId() const
{
    // kFinish becomes -1, which QWizard treats as "no next page": the current page then shows
    // Finish instead of Next.
    const int next = m_form.nextStep(currentId());
    return next == FindWizardForm::kFinish ? -1 : next;
}

bool FindWizard::validateCurrentPage()
{
    const int step = currentId();
    // History is only touched on a text page whose question was answered Yes; with No the typed
    // text is neither stored nor offered later.
    const bool textPage = (step == FindWizardForm::kPageText && m_form.pageTextYes)
        || (step == FindWizardForm::kLinkText && m_form.linkTextYes);
    if (textPage) {
        // The history is reopened from the store under the kFindWizard key on every validation, so
        // it is shared with earlier runs of the wizard.
        FindTextHistory history(m_app.store(), FindTextHistory::kFindWizard);
        std::string& text = step == FindWizardForm::kPageText ? m_form.pageText : m_form.linkText;
        // The form field is replaced by what remember returns, so the criteria carry that value
        // rather than the raw edit text.
        text = history.remember(text);
        // Both boxes are rebuilt, so text just entered on the page-text page is also offered on
        // the link-text page, and the other way round.
        for (QComboBox* box : { m_pageText, m_linkText }) {
            // Without blocking, clear and addItem would fire editTextChanged, and the
            // createTextPage lambda would write the intermediate text into m_form.pageText or
            // linkText.
            const QSignalBlocker quiet(box);
            const QString typed = box->currentText();
            box->clear();
            for (const std::string& entry : history.entries())
                box->addItem(displayText(entry));
            // Puts back what the user typed, because clear emptied the edit field.
            box->setEditText(typed);
        }
    }
    // Every step is reported to the form, whether or not it has text; returning true means no page
    // ever blocks Next or Finish.
    m_form.leaveStep(step);
    // The criteria are filled only when the finished page is left, so criteria() holds nothing
    // useful before the wizard is accepted.
    if (step == FindWizardForm::kFinished)
        m_form.fillCriteria(m_criteria);
    return true;
}

// The page's vertical layout is handed back through the reference so the caller can add its
// controls under the optional explanation.
QWizardPage* FindWizard::addStep(int step, const char* title, const char* explanation, QVBoxLayout*& layout)
{
    auto* page = new QWizardPage;
    page->setTitle(QString::fromLatin1(title));
    layout = new QVBoxLayout(page);
    // An empty explanation, as the type and text pages pass, adds no label.
    if (explanation[0])
        layout->addWidget(plainLabel(QString::fromLatin1(explanation)));
    setPage(step, page);
    return page;
}

void FindWizard::addQuestion(
    QVBoxLayout* layout, const char* question, bool FindWizardForm::*field, std::function<void(bool)> changed)
{
    auto* yes = new QRadioButton(QStringLiteral("&Yes"));
    auto* no = new QRadioButton(QStringLiteral("N&o"));
    // A separate button group makes only these two buttons exclusive. Otherwise they would also
    // exclude the Any/All radios that share the same page widget.
    auto* group = new QButtonGroup(layout->parentWidget());
    group->addButton(yes);
    group->addButton(no);
    (m_form.*field ? yes : no)->setChecked(true);
    // Only Yes is connected. Because the group is exclusive, choosing No unchecks Yes and fires
    // toggled(false), so both answers reach the field and the callback.
    connect(yes, &QRadioButton::toggled, this, [this, field, changed](bool on) {
        m_form.*field = on;
        changed(on);
    });
    // The callback is run once by hand so that dependent controls match the stored answer before
    // the user touches anything.
    changed(m_form.*field);
    auto* row = new QHBoxLayout;
    // The label takes the stretch so the Yes and No buttons stay packed to the right.
    row->addWidget(plainLabel(QString::fromLatin1(question)), 1);
    row->addWidget(yes);
    row->addWidget(no);
    layout->addLayout(row);
}

void FindWizard::createWelcome()
{
    QVBoxLayout* layout = nullptr;
    addStep(FindWizardForm::kWelcome, "Find Wizard: Welcome",
        "This wizard helps you find pages and links of the explored sites. It asks, one page at a time, what "
        "you "
        "are looking for; at the end a Find window opens and searches with your answers.\n\nClick Next to "
        "begin.",
        layout);
    // The stretch keeps the explanation at the top of the page.
    layout->addStretch(1);
}

void FindWizard::createTypePage()
{
    QVBoxLayout* layout = nullptr;
    addStep(FindWizardForm::kType, "Find Wizard: Set Type and Text Criteria", "", layout);
    m_type = FindCriteriaPages::typeListBox(m_form.form);
    // activated fires only on user choices, not on programmatic changes; the row is turned back
    // into a type through typeOfRow before chooseType.
    connect(m_type, &QComboBox::activated, this,
        [this](int row) { m_form.form.chooseType(FindCriteriaPages::typeOfRow(m_type, row)); });
    layout->addWidget(plainLabel(QStringLiteral("What types of objects are you looking for?")));
    layout->addWidget(m_type);
    layout->addStretch(1);
}

// One builder serves both the page text and the link text; `pages` picks, through member pointers,
// which FindWizardForm fields the controls write.
void FindWizard::createTextPage(int step, bool pages)
{
    QVBoxLayout* layout = nullptr;
    addStep(step, "Find Wizard: Set Type and Text Criteria", "", layout);
    std::vector<QWidget*> controls;
    QComboBox* text = FindControls::choiceBox(
        FindTextHistory(m_app.store(), FindTextHistory::kFindWizard).entries(), true);
    // The box starts with an empty edit field instead of showing a history entry.
    text->setEditText(QString());
    text->lineEdit()->setMaxLength(FindTextHistory::kMaxText);
    std::string FindWizardForm::*field = pages ? &FindWizardForm::pageText : &FindWizardForm::linkText;
    // editTextChanged fires both for typing and for picking a history entry, so the field follows
    // either one.
    connect(text, &QComboBox::editTextChanged, this,
        [this, field](const QString& typed) { m_form.*field = typed.toStdString(); });
    (pages ? m_pageText : m_linkText) = text;
    auto* any = new QRadioButton(QStringLiteral("&Any of the words entered above"));
    auto* all = new QRadioButton(QStringLiteral("A&ll of the words entered above"));
    auto* words = new QButtonGroup(layout->parentWidget());
    words->addButton(any);
    words->addButton(all);
    // Any is the starting choice; only All is connected, since the exclusive group reports
    // unchecking All as toggled(false).
    any->setChecked(true);
    bool FindWizardForm::*allField = pages ? &FindWizardForm::pageAll : &FindWizardForm::linkAll;
    connect(all, &QRadioButton::toggled, this, [this, allField](bool on) { m_form.*allField = on; });
    auto* whole = new QCheckBox(QStringLiteral("Match &whole word - find only complete words"));
    auto* exact = new QCheckBox(QStringLiteral("Match &case - find the text with the same case"));
    bool FindWizardForm::*wholeField = pages ? &FindWizardForm::pageWhole : &FindWizardForm::linkWhole;
    bool FindWizardForm::*caseField = pages ? &FindWizardForm::pageCase : &FindWizardForm::linkCase;
    connect(whole, &QCheckBox::toggled, this, [this, wholeField](bool on) { m_form.*wholeField = on; });
    connect(exact, &QCheckBox::toggled, this, [this, caseField](bool on) { m_form.*caseField = on; });
    // The same list is captured by value for the question callback and then used to place the
    // widgets.
    controls = { text, any, all, whole, exact };
    // The question is added first so it sits at the top. Its callback runs at once, so every
    // control starts disabled when the stored answer is No.
    addQuestion(layout,
        pages ? "Do you want to find pages by a text they contain?"
              : "Do you want to find links by their text?",
        pages ? &FindWizardForm::pageTextYes : &FindWizardForm::linkTextYes,
        [controls](bool on) { enableAll(controls, on); });
    layout->addWidget(plainLabel(pages ? QStringLiteral("Find all pages that contain the following text:")
                                       : QStringLiteral("Find all links that contain the following text:")));
    for (QWidget* widget : controls)
        layout->addWidget(widget);
    layout->addStretch(1);
}

void FindWizard::createWherePage(int step, bool pages)
{
    QVBoxLayout* layout = nullptr;
    addStep(step, "Find Wizard: Set Type and Text Criteria", "Where should the text be looked for?", layout);
    struct Place {
        const char* caption;
        bool FindWizardForm::*field;
    };
    // Pages get three places (URL, title, body) and links get two (URL, title).
    const std::vector<Place> places = pages
        ? std::vector<Place> { { "a Page's &URL", &FindWizardForm::pageUrl },
              { "a Page's &title", &FindWizardForm::pageTitle },
              { "a Page's b&ody", &FindWizardForm::pageBody } }
        : std::vector<Place> { { "a Link's &URL", &FindWizardForm::linkUrl },
              { "a Link's &title", &FindWizardForm::linkTitle } };
    for (const Place& place : places) {
        auto* box = new QCheckBox(QString::fromLatin1(place.caption));
        // The box starts from the form's value and is checked before the connect, so this write
        // does not echo back.
        box->setChecked(m_form.*place.field);
        // The member pointer is copied out, because `places` is a local vector that is gone once
        // this function returns, while the lambda lives on.
        bool FindWizardForm::*field = place.field;
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) { m_form.*field = on; });
        layout->addWidget(box);
    }
    layout->addStretch(1);
}

void FindWizard::createLimitPage()
{
    QVBoxLayout* layout = nullptr;
    addStep(FindWizardForm::kLimit, "Find Wizard: Set Type and Text Criteria",
        "How many objects should be found at most?", layout);
    QComboBox* limit = FindControls::choiceBox(FindForm::valueChoices(), true);
    // textEdited fires only on user typing, not on setEditText. When the typed value comes out as
    // kAll, the box is shown the kAll text without starting a loop.
    connect(limit->lineEdit(), &QLineEdit::textEdited, this, [this, limit](const QString& typed) {
        m_form.form.limit = FindForm::typedValue(typed.toStdString());
        if (m_form.form.limit == FindForm::kAll)
            limit->setEditText(QString::fromLatin1(FindForm::kAll));
    });
    // The index points into valueChoices, the same list that filled the box, so the row and the
    // value line up.
    connect(limit, &QComboBox::activated, this,
        [this](int index) { m_form.form.limit = FindForm::valueChoices()[static_cast<size_t>(index)]; });
    auto* copies = new QCheckBox(QStringLiteral("&Do not retrieve copies"));
    connect(copies, &QCheckBox::toggled, this, [this](bool on) { m_form.form.noDuplicates = on; });
    layout->addWidget(plainLabel(QStringLiteral("Retrieve:")));
    layout->addWidget(limit);
    layout->addWidget(copies);
    layout->addStretch(1);
}

// One grid row of caption, operator and number, bound to one Comparison of m_form.form. Only the
// number box joins `controls`; the operator's enabled state is worked out in refresh.
QComboBox* FindWizard::addNumberRow(QGridLayout* grid, int row, const char* caption,
    FindForm::Comparison& value, std::vector<QWidget*>& controls)
{
    QComboBox* op = FindControls::choiceBox(FindForm::longOperatorLabels(), false);
    QComboBox* number = FindControls::choiceBox(FindForm::valueChoices(), true);
    // The caption's mnemonic moves to the number.
    auto* label = new QLabel(QString::fromLatin1(caption));
    label->setTextFormat(Qt::PlainText);
    // The caption's mnemonic focuses the number box.
    label->setBuddy(number);
    grid->addWidget(label, row, 0);
    grid->addWidget(op, row, 1);
    grid->addWidget(number, row, 2);
    // The Comparison belongs to the wizard's own m_form, so this pointer stays valid as long as
    // the widgets and lambdas that use it.
    FindForm::Comparison* bound = &value;
    // Copies the Comparison back into the widgets. The text is only rewritten when it differs, so
    // an edit in progress keeps its cursor.
    auto refresh = [bound, op, number] {
        if (number->currentText() != QString::fromStdString(bound->value))
            number->setEditText(QString::fromStdString(bound->value));
        op->setCurrentIndex(bound->op);
        // The operator follows the number box's enabled state, so refresh must run after enableAll
        // has changed that state.
        op->setEnabled(number->isEnabled() && bound->operatorEnabled());
    };
    // Kept so that refreshNumbers can update every row on both number pages.
    m_numberRefresh.push_back(refresh);
    connect(number->lineEdit(), &QLineEdit::textEdited, this, [bound, refresh](const QString& typed) {
        // setValue may change what is stored, and refresh then shows the stored form of it in the
        // box.
        FindForm::setValue(*bound, typed.toStdString());
        refresh();
    });
    connect(number, &QComboBox::activated, this, [bound, refresh](int index) {
        FindForm::setValue(*bound, FindForm::valueChoices()[static_cast<size_t>(index)]);
        refresh();
    });
    // The operator is stored as its row index, and refresh restores it with setCurrentIndex, so
    // the label list and the op values share one numbering.
    connect(op, &QComboBox::activated, this, [bound](int index) { bound->op = index; });
    controls.push_back(number);
    // The first refresh shows the stored value and operator state.
    refresh();
    return number;
}

void FindWizard::refreshNumbers()
{
    // Runs the refresh of every number row created so far, on all pages, not only the current one.
    for (const auto& refresh : m_numberRefresh)
        refresh();
}

void FindWizard::createSizePage()
{
    createNumbersPage(FindWizardForm::kSizeAndLinks, "Find Wizard: Set Page Content Criteria",
        { { "Si&ze of the page is (in KB):", &FindForm::size },
            { "Total n&umber of links to other objects is (per page):", &FindForm::links } },
        "Do you want to look for pages by their size, their number of links and the types of objects they "
        "contain?",
        &FindWizardForm::sizeYes);
}

// A question whose Yes enables rows of number comparisons below it.
void FindWizard::createNumbersPage(int step, const char* title, std::initializer_list<NumberRow> rows,
    const char* question, bool FindWizardForm::*yes)
{
    QVBoxLayout* layout = nullptr;
    addStep(step, title, "", layout);
    auto* grid = new QGridLayout;
    // The shared pointer keeps the control list alive for the question callback after this
    // function returns.
    auto controls = std::make_shared<std::vector<QWidget*>>();
    int at = 0;
    for (const NumberRow& row : rows)
        addNumberRow(grid, at++, row.caption, m_form.form.*row.value, *controls);
    // enableAll comes first, so that refreshNumbers sees the new enabled state of the number boxes
    // when it sets the operators.
    addQuestion(layout, question, yes, [this, controls](bool on) {
        enableAll(*controls, on);
        refreshNumbers();
    });
    layout->addLayout(grid);
    layout->addStretch(1);
}

void FindWizard::createContentPage()
{
    QVBoxLayout* layout = nullptr;
    addStep(FindWizardForm::kContent, "Find Wizard: Set Page Content Criteria",
        "Which types of objects must a page contain (Yes), must it not contain (No), or do not matter (---)? "
        "Double-click a row to change it, or right-click the selected rows.",
        layout);
    m_content = new QTreeWidget;
    m_content->setRootIsDecorated(false);
    // Extended selection lets the context menu set several rows at once.
    m_content->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_content->setHeaderLabels({ QStringLiteral("Pages that contain:"), QStringLiteral("Include Status") });
    m_content->header()->resizeSection(0, 150);
    // A custom policy makes right-clicks emit customContextMenuRequested instead of showing a
    // default menu.
    m_content->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_content, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const int row = m_content->indexOfTopLevelItem(item);
        // Items outside the range of form.content are ignored.
        if (row < 0 || row >= static_cast<int>(m_form.form.content.size()))
            return;
        int& state = m_form.form.content[static_cast<size_t>(row)].state;
        // The state moves on by one step per double-click, and the whole list is redrawn from the
        // form.
        state = FindForm::nextState(state);
        showContent();
    });
    connect(m_content, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right-click on empty space opens no menu.
        if (!m_content->itemAt(at))
            return;
        QMenu menu(this);
        // Each entry pairs a state value with its caption; the chosen value is written to every
        // selected row.
        const std::pair<int, const char*> entries[]
            = { { 1, "Yes, retrieve only pages that contain this type" },
                  { 2, "---, retrieve pages with and without this type " },
                  { 0, "No, do not retrieve pages that contain this type" } };
        for (const auto& [state, caption] : entries) {
            // Copied because a structured binding cannot be captured by a lambda in C++17.
            const int set = state;
            connect(menu.addAction(QString::fromLatin1(caption)), &QAction::triggered, this, [this, set] {
                for (QTreeWidgetItem* item : m_content->selectedItems())
                    m_form.form.content[static_cast<size_t>(m_content->indexOfTopLevelItem(item))].state
                        = set;
                showContent();
            });
        }
        // Scroll-area positions are in viewport coordinates, so the point is mapped from the
        // viewport to the screen.
        menu.exec(m_content->viewport()->mapToGlobal(at));
    });
    layout->addWidget(m_content, 1);
    // Fills the list from the form before the page is first shown.
    showContent();
}

void FindWizard::showContent()
{
    // Rebuilds the rows from form.content, with wizardStateText giving the status column; it is
    // called after every change so the tree matches the form.
    FindControls::showContent(*m_content, m_form.form.content, &FindForm::wizardStateText);
}

void FindWizard::createConnectionsPage()
{
    createNumbersPage(FindWizardForm::kConnections, "Find Wizard: Set Page Connection Criteria",
        { { "Number of objects &referenced from the page:", &FindForm::children },
            { "Number of objects that re&ference the page:", &FindForm::parents },
            { "Number of references on a &page makes outside this site:", &FindForm::external } },
        "Do you want to look for pages by how they are connected with other pages?",
        &FindWizardForm::connectionsYes);
}

void FindWizard::createRatingsPage()
{
    QVBoxLayout* layout = nullptr;
    addStep(FindWizardForm::kRatings, "Find Wizard: Set Page Ratings Criteria", "", layout);
    auto* grid = new QGridLayout;
    struct Check {
        const char* caption;
        bool FindForm::*checked;
        bool FindForm::*yes;
    };
    const Check checks[] = { { "Include pages that are &rated:", &FindForm::rated, &FindForm::ratedYes },
        { "Include pages that &violate the current rating settings:", &FindForm::violate,
            &FindForm::violateYes } };
    auto boxes = std::make_shared<std::vector<QCheckBox*>>();
    auto buttons = std::make_shared<std::vector<std::pair<QRadioButton*, QRadioButton*>>>();
    // Two rows (rated, violate), each with a check box and an exclusive Yes/No pair that starts at
    // No and disabled.
    for (int i = 0; i < 2; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(checks[i].caption));
        auto* yes = new QRadioButton(QStringLiteral("Yes"));
        auto* no = new QRadioButton(QStringLiteral("No"));
        auto* group = new QButtonGroup(layout->parentWidget());
        group->addButton(yes);
        group->addButton(no);
        no->setChecked(true);
        yes->setEnabled(false);
        no->setEnabled(false);
        bool FindForm::*checked = checks[i].checked;
        bool FindForm::*wanted = checks[i].yes;
        // Ticking the box stores that the rating is checked and enables its own Yes/No pair.
        connect(box, &QCheckBox::toggled, this, [this, checked, yes, no](bool on) {
            m_form.form.*checked = on;
            yes->setEnabled(on);
            no->setEnabled(on);
        });
        // Only Yes is connected; the exclusive group reports choosing No as toggled(false).
        connect(yes, &QRadioButton::toggled, this, [this, wanted](bool on) { m_form.form.*wanted = on; });
        grid->addWidget(box, i, 0);
        grid->addWidget(yes, i, 1);
        grid->addWidget(no, i, 2);
        boxes->push_back(box);
        buttons->push_back({ yes, no });
    }
    // The pair is enabled only when the answer is Yes and its box is ticked, so answering Yes
    // never enables the buttons of an unticked row.
    addQuestion(layout, "Do you want to look for pages by their content ratings?",
        &FindWizardForm::ratingsYes, [boxes, buttons](bool on) {
            for (size_t i = 0; i < boxes->size(); ++i) {
                (*boxes)[i]->setEnabled(on);
                const bool buttonsOn = on && (*boxes)[i]->isChecked();
                (*buttons)[i].first->setEnabled(buttonsOn);
                (*buttons)[i].second->setEnabled(buttonsOn);
            }
        });
    layout->addLayout(grid);
    layout->addStretch(1);
}

void FindWizard::createReferencePage()
{
    QVBoxLayout* layout = nullptr;
    addStep(FindWizardForm::kReference, "Find Wizard: Set Reference Criteria", "", layout);
    auto* reference = new QLineEdit;
    // Only user edits reach referenceUrl; the field starts empty.
    connect(reference, &QLineEdit::textEdited, this,
        [this](const QString& typed) { m_form.form.referenceUrl = typed.toStdString(); });
    // The callback runs at once, before the edit is placed in the layout, so it starts disabled
    // when the stored answer is No.
    addQuestion(layout, "Do you want to find the pages that link to one address?",
        &FindWizardForm::referenceYes, [reference](bool on) { reference->setEnabled(on); });
    layout->addWidget(reference);
    layout->addWidget(
        plainLabel(QStringLiteral("Enter the full address, including its scheme (http://...): only "
                                  "pages with a link to exactly this address are found.")));
    layout->addStretch(1);
}

void FindWizard::createFinishedPage()
{
    QVBoxLayout* layout = nullptr;
    addStep(FindWizardForm::kFinished, "Find Wizard: Finished",
        "Click Finish to open a Find window that searches with these criteria at once. Click Back to change "
        "an answer. Click Cancel to close the wizard: the criteria are then lost.",
        layout);
    // Leaving this step through Finish is what makes validateCurrentPage fill the criteria.
    layout->addStretch(1);
}
