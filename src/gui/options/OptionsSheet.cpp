/*
 * Runs the modal Options dialog: seven tab pages built from an OptionsForm read from settings,
 * whose controls mark the sheet changed when edited. The sheet records which pages were viewed in
 * m_shown and applies only those. applyShown first checks and saves the Issues thresholds, then
 * rebuilds an OptionsForm from the controls, validates it and applies it through
 * Options::applyOptions. After that it refreshes fonts and rating marks in the main window. Any
 * refusal switches to the page concerned, shows the message and returns false to the sheet's apply
 * check.
 */
#include "gui/options/OptionsSheet.h"

#include "cache/Cache.h"
#include "core/app/Application.h"
#include "core/main/WindowDialogs.h"
#include "core/options/OptionsApply.h"
#include "core/pages/IssueSettings.h"
#include "gui/options/IssueThresholdsBox.h"
#include "gui/options/NumberBox.h"
#include "gui/widgets/ChosenFont.h"
#include "gui/widgets/SheetPage.h"
#include "gui/widgets/WindowServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// The page the sheet opens on: the one active when it last closed, General
// after every start of the program.
int g_lastPage = 0;

// Both arrays are indexed by page in the order the constructor adds the pages.
constexpr int kHelpContexts[kOptionsPageCount] = { 4001, 4002, 4003, 4004, 4005, 4006, 4007 };
const char* const kTitles[kOptionsPageCount]
    = { "General", "Network", "Cache", "Advanced", "Fonts", "Browser", "Ratings" };

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}
std::string ss(const QString& text)
{
    return text.toStdString();
}

// Every bounded number field is a NumberBox, so a value typed outside its range survives until
// Apply rejects it.
QSpinBox* spin(int low, int high, int value, bool wraps)
{
    return new NumberBox(low, high, value, wraps);
}

// Settings keep these numbers as text; text that is not an int gives the fallback, so numberOr("",
// 3) returns 3.
int numberOr(const std::string& text, int fallback)
{
    bool ok = false;
    int value = qs(text).toInt(&ok);
    return ok ? value : fallback;
}

// A control and its label are usable only while `box` is checked.
void enableWhile(QCheckBox* box, std::initializer_list<QWidget*> controls)
{
    // The controls are copied into a vector because the initializer_list's array ends with this
    // call, while the lambda lives on in the connection.
    auto follow = [box, controls = std::vector<QWidget*>(controls)] {
        for (QWidget* control : controls)
            control->setEnabled(box->isChecked());
    };
    QObject::connect(box, &QCheckBox::toggled, box, follow);
    // Running it once now matches the controls to the box's starting state before any toggle.
    follow();
}

FontChoice choiceOf(const QFont& font)
{
    FontChoice choice;
    choice.face = font.family().left(39).toUtf8().constData();
    // A font sized in points reports pixelSize -1, so the size is then taken from QFontInfo, the
    // pixel size the font resolves to.
    choice.size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    choice.weight = font.weight();
    choice.italic = font.italic() ? 1 : 0;
    return choice;
}

} // namespace

// m_start is read once. form() starts from it, and the font pages edit its font choices in place.
OptionsSheet::OptionsSheet(Application& app, WindowDialogs& dialogs, WindowServices* main)
    : PropertySheetDialog(withHelp("Options"), main ? main->windowWidget() : nullptr)
    , m_app(app)
    , m_dialogs(dialogs)
    , m_main(main)
    , m_start(OptionsForm::read(app.settings()))
    , m_shown(kOptionsPageCount, false)
{
    // Each create function fills its m_c controls, so all pages exist before form() can read them.
    QWidget* pages[kOptionsPageCount] = { createGeneral(), createNetwork(), createCache(), createAdvanced(),
        createFonts(), createBrowser(), createRatings() };
    for (int i = 0; i < kOptionsPageCount; ++i)
        addPage(pages[i], kTitles[i], kHelpContexts[i]);
    // A page counts as shown once it becomes current. An index outside the page range, such as -1,
    // is ignored.
    connect(tabs(), &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < kOptionsPageCount) {
            m_shown[index] = true;
            g_lastPage = index;
        }
    });
    tabs()->setUsesScrollButtons(false); // every page's title in view
    // The connection above is already made, but when g_lastPage is 0 the current index does not
    // change and no signal fires. That is why the first page is marked shown explicitly below.
    tabs()->setCurrentIndex(g_lastPage);
    m_shown[g_lastPage] = true;
    // The sheet opens unchanged, whatever building the pages reported.
    setChanged(false);
    setApplyCheck([this] { return applyShown(); });
}

void OptionsSheet::run(Application& app, WindowDialogs& dialogs, WindowServices* main, const HelpOpener& help)
{
    // The sheet lives on the stack for the length of the modal exec.
    OptionsSheet sheet(app, dialogs, main);
    sheet.m_ratings->setHelpOpener(help);
    // Help requests are forwarded only when a help opener was given.
    connect(&sheet, &PropertySheetDialog::helpRequested, &sheet, [help](int context) {
        if (help)
            help(context);
    });
    sheet.exec();
}

QCheckBox* OptionsSheet::addCheck(QWidget* page, const char* text, bool checked)
{
    auto* box = new QCheckBox(text, page);
    // The box is checked before it is watched, so its starting value does not mark the sheet
    // changed.
    box->setChecked(checked);
    watch(box);
    return box;
}

void OptionsSheet::watch(QWidget* control)
{
    // Each kind of control marks the sheet changed on its edit signal; other widget types are not
    // watched. QLineEdit::textEdited fires only on user edits, not on setText, so the buttons that
    // set text themselves call setChanged.
    auto changed = [this] { setChanged(true); };
    if (auto* box = qobject_cast<QCheckBox*>(control))
        connect(box, &QCheckBox::toggled, this, changed);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        connect(edit, &QLineEdit::textEdited, this, changed);
    else if (auto* number = qobject_cast<QSpinBox*>(control))
        connect(number, &QSpinBox::textChanged, this, changed);
    else if (auto* list = qobject_cast<QComboBox*>(control))
        connect(list, &QComboBox::currentIndexChanged, this, changed);
    else if (auto* slider = qobject_cast<QSlider*>(control))
        connect(slider, &QSlider::valueChanged, this, changed);
}

// --- Pages ------------------------------------------------------------------------

QWidget* OptionsSheet::createGeneral()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_c.autoExpand = addCheck(page, "Automatically &expand tree", m_start.autoExpand));
    layout->addWidget(
        m_c.dupChildren = addCheck(page, "&Do not show duplicate children", m_start.dupChildren));
    layout->addWidget(
        m_c.autoLaunch = addCheck(page, "&Launch Web Browser after Save HTML", m_start.autoLaunch));
    layout->addWidget(
        m_c.doneBeep = addCheck(page, "&Play sound when exploration is complete", m_start.doneBeep));
    // The Issues box is loaded from the app's store, not from the form, and reports its edits
    // through its own changed signal.
    m_issueLimits = new IssueThresholdsBox(IssueSettings::load(m_app.store()), page);
    connect(m_issueLimits, &IssueThresholdsBox::changed, this, [this] { setChanged(true); });
    layout->addWidget(m_issueLimits);
    layout->addStretch();
    return page;
}

QWidget* OptionsSheet::createNetwork()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // A stored agent count that is not a number opens as 1 foreground or 4 background.
    m_c.foreground
        = spin(Options::kMinAgents, Options::kMaxAgents, numberOr(m_start.foregroundAgents, 1), false);
    m_c.background
        = spin(Options::kMinAgents, Options::kMaxAgents, numberOr(m_start.backgroundAgents, 4), false);
    m_c.scope = new QComboBox;
    m_c.scope->addItems({ "Entire Domain", "Current Host", "Current Path", "No Limit" });
    // The stored scope is an index into these four items, in this order.
    m_c.scope->setCurrentIndex(m_start.scope);
    m_c.limitLevels = addCheck(page, "Limit &number of levels to:", m_start.limitLevels);
    // Levels and pages wrap when stepped past an end; the agent counts do not.
    m_c.levels = spin(Options::kMinLevels, Options::kMaxLevels, numberOr(m_start.levels, 3), true);
    m_c.limitPages = addCheck(page, "Li&mit number of pages to:", m_start.limitPages);
    m_c.pages = spin(Options::kMinPages, Options::kMaxPages, numberOr(m_start.pages, 1000), true);
    m_c.htmlByType = addCheck(page, "E&xplore pages without an .html name", m_start.htmlByType);
    m_c.htmlByType->setToolTip("Fetch links whose names do not end in .html and explore those the server "
                               "says are HTML pages");
    m_c.ignorePathCase
        = addCheck(page, "Compare page addresses without letter &case", m_start.ignorePathCase);
    m_c.ignorePathCase->setToolTip("For servers known to ignore case: /Index.html and /index.html are then "
                                   "the same page");
    // The casts give the initializer_list one element type, since the controls have different
    // classes.
    for (QWidget* control : { static_cast<QWidget*>(m_c.foreground), static_cast<QWidget*>(m_c.background),
             static_cast<QWidget*>(m_c.scope), static_cast<QWidget*>(m_c.levels),
             static_cast<QWidget*>(m_c.pages) })
        watch(control);
    form->addRow("Number of &foreground agents:", m_c.foreground);
    form->addRow("Number of &background agents:", m_c.background);
    form->addRow("&Limit exploration to:", m_c.scope);
    // The check box serves as the row's label, next to the number it enables.
    form->addRow(m_c.limitLevels, m_c.levels);
    form->addRow(m_c.limitPages, m_c.pages);
    form->addRow(m_c.htmlByType);
    form->addRow(m_c.ignorePathCase);
    enableWhile(m_c.limitLevels, { m_c.levels });
    enableWhile(m_c.limitPages, { m_c.pages });
    return page;
}

QWidget* OptionsSheet::createCache()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_c.cacheDir = new QLineEdit(qs(m_start.cacheDir));
    m_c.cacheDir->setMaxLength(Options::kMaxCacheDir);
    // Megabytes, typed or stepped; the box takes any number while typing
    // and Apply refuses one outside the allowed range, naming it.
    m_c.cacheSize = new QSpinBox;
    // The range is wider than the allowed cache size on purpose; applying checks the real range,
    // which the tooltip states.
    m_c.cacheSize->setRange(0, 999999);
    m_c.cacheSize->setSuffix(" MB");
    m_c.cacheSize->setSingleStep(64);
    m_c.cacheSize->setValue(m_start.cacheSize);
    m_c.cacheSize->setToolTip(
        QString("From %1 to %2 MB").arg(Options::kMinCacheSize).arg(Options::kMaxCacheSize));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_c.cacheSize);
    sizeRow->addStretch();
    auto* clear = new QPushButton("&Clear Now");
    // Clear Now acts immediately, not on Apply.
    connect(clear, &QPushButton::clicked, this, &OptionsSheet::clearCache);
    watch(m_c.cacheDir);
    watch(m_c.cacheSize);
    form->addRow("Cache &Directory:", m_c.cacheDir);
    auto* sizeCaption = new QLabel("Cache &Size:");
    // The buddy lets the label's mnemonic move focus to the size box.
    sizeCaption->setBuddy(m_c.cacheSize);
    form->addRow(sizeCaption, sizeRow);
    form->addRow(clear);
    form->addRow(m_c.keepCache = addCheck(page, "&Keep cache when exiting Trellisway", m_start.keepCache));
    form->addRow(m_c.smartCache = addCheck(page, "&Enable SmartCache", m_start.smartCache));
    return page;
}

QWidget* OptionsSheet::createAdvanced()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_c.useProxy = addCheck(page, "Use &HTTP proxy server to access the Internet", m_start.useProxy);
    m_c.proxyServer = new QLineEdit(qs(m_start.proxyServer));
    m_c.proxyServer->setMaxLength(Options::kMaxProxyServer);
    m_c.proxyPort = new QLineEdit(qs(m_start.proxyPort));
    m_c.proxyPort->setMaxLength(5);
    // Only digits can be typed, at most five of them.
    m_c.proxyPort->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_c.proxyPort));
    m_c.askPassword = addCheck(page, "&Ask for UserName/Password if necessary", m_start.askPassword);
    m_c.sendUserAgent = addCheck(page, "Send &User-Agent in HTTP header", m_start.sendUserAgent);
    m_c.userAgent = new QLineEdit(qs(m_start.userAgent));
    m_c.userAgent->setMaxLength(Options::kMaxUserAgent);
    auto* defaultAgent = new QPushButton("&Default");
    connect(defaultAgent, &QPushButton::clicked, this, [this] {
        // setText does not emit textEdited, so the change is marked by hand.
        m_c.userAgent->setText(Settings::kDefaultUserAgent);
        setChanged(true);
    });
    m_c.obeyRobots = addCheck(page, "Obey SRE standards for browsing websites", m_start.obeyRobots);
    m_c.obeyRobots->setToolTip("Read each host's robots.txt and leave out the pages it disallows");
    m_c.keepConnections = addCheck(page, "&Keep connections open", m_start.keepConnections);
    m_c.keepConnections->setToolTip("Send the next request to a server over the connection of the last one");
    m_c.checkExternal = addCheck(page, "Check links that leave the site", m_start.checkExternal);
    m_c.checkExternal->setToolTip(
        "Broken Links' Check Links also asks about the http and https links to other sites");
    m_c.caFile = new QLineEdit(qs(m_start.caFile));
    auto* browse = new QPushButton("B&rowse...");
    connect(browse, &QPushButton::clicked, this, [this] {
        QString file = QFileDialog::getOpenFileName(
            this, "CA Certificate File", m_c.caFile->text(), "PEM certificates (*.pem *.crt);;All files (*)");
        // A cancelled dialog returns an empty name, which leaves the field as it was.
        if (!file.isEmpty()) {
            m_c.caFile->setText(file);
            setChanged(true);
        }
    });
    for (QWidget* control : { m_c.proxyServer, m_c.proxyPort, m_c.userAgent, m_c.caFile })
        watch(control);
    auto* serverLabel = new QLabel("&Server:");
    auto* portLabel = new QLabel("&Port:");
    auto* agentLabel = new QLabel("User-Agen&t:");
    auto* caLabel = new QLabel("&CA certificate file for HTTPS:");
    serverLabel->setBuddy(m_c.proxyServer);
    portLabel->setBuddy(m_c.proxyPort);
    agentLabel->setBuddy(m_c.userAgent);
    caLabel->setBuddy(m_c.caFile);
    auto* agentRow = new QHBoxLayout;
    agentRow->addWidget(m_c.userAgent);
    agentRow->addWidget(defaultAgent);
    auto* caRow = new QHBoxLayout;
    caRow->addWidget(m_c.caFile);
    caRow->addWidget(browse);
    form->addRow(m_c.useProxy);
    form->addRow(serverLabel, m_c.proxyServer);
    form->addRow(portLabel, m_c.proxyPort);
    form->addRow(m_c.askPassword);
    form->addRow(m_c.sendUserAgent);
    form->addRow(agentLabel, agentRow);
    form->addRow(m_c.obeyRobots);
    form->addRow(m_c.keepConnections);
    form->addRow(m_c.checkExternal);
    form->addRow(caLabel, caRow);
    // The labels are disabled along with their fields, so the whole row greys out.
    enableWhile(m_c.useProxy, { serverLabel, m_c.proxyServer, portLabel, m_c.proxyPort });
    enableWhile(m_c.sendUserAgent, { agentLabel, m_c.userAgent, defaultAgent });
    return page;
}

QWidget* OptionsSheet::createFonts()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    auto* item = new QTreeWidgetItem(tree, { "Sample Text" });
    for (int level = 0; level < 2; ++level)
        item = new QTreeWidgetItem(item, { "Sample Text" });
    tree->expandAll();
    tree->scrollToItem(item);
    auto* list = new QListWidget;
    list->addItems({ "Sample Text", "Sample Text", "Sample Text" });
    auto* label = new QLabel("Sample Text");
    struct Box {
        const char* title;
        FontChoice* font;
        QWidget* sample;
    };
    // Each font pointer points into m_start, so a chosen font reaches form(), which copies
    // m_start.
    for (const Box& box : { Box { "Site Explorer Font", &m_start.treeFont, tree },
             Box { "Detailed View Font", &m_start.listFont, list },
             Box { "HTML View Font", &m_start.htmlFont, label } }) {
        auto* group = new QGroupBox(box.title);
        auto* row = new QHBoxLayout(group);
        box.sample->setFont(ChosenFont::of(*box.font));
        box.sample->setMaximumHeight(80);
        auto* change = new QPushButton("&Change");
        // box is captured by copy because it refers to a loop temporary.
        connect(change, &QPushButton::clicked, this, [this, box] { chooseFont(*box.font, box.sample); });
        row->addWidget(box.sample, 1);
        row->addWidget(change);
        layout->addWidget(group);
        // The pairs are kept for Reset All, which reaches all three fonts and samples.
        m_samples.emplace_back(box.font, box.sample);
    }
    auto* reset = new QPushButton("&Reset All");
    connect(reset, &QPushButton::clicked, this, [this] {
        for (auto& [font, sample] : m_samples) {
            *font = FontChoice {};
            sample->setFont(QApplication::font());
        }
        setChanged(true);
    });
    layout->addWidget(reset, 0, Qt::AlignLeft);
    return page;
}

QWidget* OptionsSheet::createBrowser()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_c.browsers = new QTreeWidget;
    m_c.browsers->setRootIsDecorated(false);
    m_c.browsers->setHeaderLabels({ "Browser", "Application" });
    m_c.browsers->setColumnWidth(0, 130);
    m_c.browsers->setColumnWidth(1, 250);
    // The program's path is the user's own text, shown as it is.
    new QTreeWidgetItem(m_c.browsers, { "Web Browser", qs(m_start.browser) });
    auto* edit = new QPushButton("&Edit...");
    auto* useDefault = new QPushButton("&Default");
    // Edit and Default work on the selected row, so they are enabled only while it is selected; at
    // first nothing is selected.
    auto follow = [this, edit, useDefault] {
        bool selected = !m_c.browsers->selectedItems().isEmpty();
        edit->setEnabled(selected);
        useDefault->setEnabled(selected);
    };
    connect(m_c.browsers, &QTreeWidget::itemSelectionChanged, this, follow);
    follow();
    connect(edit, &QPushButton::clicked, this, [this] {
        QString program = QFileDialog::getOpenFileName(this, "Open Custom Browser", {}, "Programs (*)");
        if (program.isEmpty())
            return;
        m_c.browsers->topLevelItem(0)->setText(1, program);
        setChanged(true);
    });
    connect(useDefault, &QPushButton::clicked, this, [this] {
        // The default browser is stored as the marker kUseDefaultBrowser in the path column.
        m_c.browsers->topLevelItem(0)->setText(1, Options::kUseDefaultBrowser);
        setChanged(true);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(edit);
    buttons->addWidget(useDefault);
    layout->addWidget(m_c.browsers);
    layout->addLayout(buttons);
    return page;
}

QWidget* OptionsSheet::createRatings()
{
    m_ratings = m_main->makeRatingsPage(this);
    connect(m_ratings, &SheetPage::changed, this, [this] { setChanged(true); });
    return m_ratings;
}

// --- Actions ------------------------------------------------------------------------

void OptionsSheet::chooseFont(FontChoice& font, QWidget* sample)
{
    bool picked = false;
    // The dialog opens on the current choice; cancelling leaves both the choice and the sample
    // untouched.
    QFont chosen = QFontDialog::getFont(&picked, ChosenFont::of(font), this, "Font");
    if (!picked)
        return;
    font = choiceOf(chosen);
    // The sample is drawn from the stored choice, not from the dialog's font, so it shows what
    // will be saved.
    sample->setFont(ChosenFont::of(font));
    setChanged(true);
}

void OptionsSheet::clearCache()
{
    auto answer = QMessageBox::question(
        this, "Clear Cache", "This will remove all files in the cache\nAre you sure?\n");
    if (answer != QMessageBox::Yes)
        return;
    // The wait cursor covers CacheClear, which runs on this thread before the cursor is restored.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CacheClear();
    QApplication::restoreOverrideCursor();
}

OptionsForm OptionsSheet::form() const
{
    // Starting from m_start carries the font choices and any field without a control.
    OptionsForm f = m_start;
    f.autoExpand = m_c.autoExpand->isChecked();
    f.dupChildren = m_c.dupChildren->isChecked();
    f.autoLaunch = m_c.autoLaunch->isChecked();
    f.doneBeep = m_c.doneBeep->isChecked();
    // cleanText is the typed text without prefix or suffix, so an out-of-range entry reaches
    // validation as typed.
    f.foregroundAgents = ss(m_c.foreground->cleanText());
    f.backgroundAgents = ss(m_c.background->cleanText());
    f.scope = m_c.scope->currentIndex();
    f.limitLevels = m_c.limitLevels->isChecked();
    f.levels = ss(m_c.levels->cleanText());
    f.limitPages = m_c.limitPages->isChecked();
    f.pages = ss(m_c.pages->cleanText());
    f.htmlByType = m_c.htmlByType->isChecked();
    f.ignorePathCase = m_c.ignorePathCase->isChecked();
    f.cacheDir = ss(m_c.cacheDir->text());
    f.cacheSize = m_c.cacheSize->value();
    f.keepCache = m_c.keepCache->isChecked();
    f.smartCache = m_c.smartCache->isChecked();
    f.useProxy = m_c.useProxy->isChecked();
    f.proxyServer = ss(m_c.proxyServer->text());
    f.proxyPort = ss(m_c.proxyPort->text());
    f.askPassword = m_c.askPassword->isChecked();
    f.sendUserAgent = m_c.sendUserAgent->isChecked();
    f.userAgent = ss(m_c.userAgent->text());
    f.obeyRobots = m_c.obeyRobots->isChecked();
    f.keepConnections = m_c.keepConnections->isChecked();
    f.checkExternal = m_c.checkExternal->isChecked();
    f.caFile = ss(m_c.caFile->text());
    // Column 1 of the single browser row holds the program path or the default-browser marker.
    f.browser = ss(m_c.browsers->topLevelItem(0)->text(1));
    return f;
}

void OptionsSheet::announceNewCacheFolder()
{
    const std::string folder = ss(m_c.cacheDir->text());
    // The notice appears only when the cache page was viewed and the folder is non-empty, differs
    // from the current setting and does not exist yet. It is information only and does not stop
    // applying.
    if (!m_shown[kOptionsCache] || folder.empty()
        || Options::sameFolder(folder, static_cast<const char*>(m_app.settings().cacheDir))
        || std::filesystem::exists(folder))
        return;
    m_dialogs.showMessage(WindowDialogs::Icon::kInformation, "Invalid Cache Directory",
        "Directory doesn't exist. Trellisway will create it for you.");
}

bool OptionsSheet::applyShown()
{
    // Thresholds are saved before the other options are validated, so a later refusal leaves them
    // saved.
    if (m_shown[kOptionsGeneral] && !applyIssueThresholds())
        return false;
    OptionsForm current = form();
    // validatePages names the page that failed and the text to show; empty text means the form
    // passed.
    if (Options::Problem problem = Options::validatePages(current, m_shown); !problem.text.empty()) {
        tabs()->setCurrentIndex(problem.page);
        m_dialogs.showMessage(WindowDialogs::Icon::kWarning, "Options", problem.text);
        return false;
    }
    // The notice comes only after validation, so a form that is refused gets no notice.
    announceNewCacheFolder();
    OptionsEffects effects;
    Options::Problem problem = Options::applyOptions(m_app, current, m_shown, effects);
    if (!problem.text.empty()) {
        // A negative page means the failure belongs to no page, so the current tab stays.
        if (problem.page >= 0)
            tabs()->setCurrentIndex(problem.page);
        m_dialogs.showMessage(WindowDialogs::Icon::kError, "Options", problem.text);
        return false;
    }
    // Fonts are pushed to the main window only when applying changed them.
    if (effects.fonts && m_main)
        m_main->applyFonts(m_app.settings());
    if (m_shown[kOptionsRatings])
        applyRatings();
    return true;
}

// The switches take effect at once: the views show the marks they ask for.
// A failed save has been reported; the switches hold until the program ends.
void OptionsSheet::applyRatings()
{
    m_ratings->apply();
    if (m_main)
        m_main->refreshMarks();
}

// The Issues thresholds: refused with the reason when out of range, else
// kept for the Issues panel and the command line's issues.
bool OptionsSheet::applyIssueThresholds()
{
    const IssueThresholds limits = m_issueLimits->thresholds();
    const std::string problem = IssueSettings::problem(limits);
    if (!problem.empty()) {
        tabs()->setCurrentIndex(kOptionsGeneral);
        m_dialogs.showMessage(WindowDialogs::Icon::kWarning, "Options", problem);
        return false;
    }
    const IssueThresholds stored = IssueSettings::load(m_app.store());
    // Saving is skipped when nothing differs, so the store is not written needlessly.
    const bool same = stored.slowMs == limits.slowMs && stored.largeBytes == limits.largeBytes
        && stored.deepLinks == limits.deepLinks && stored.longTitle == limits.longTitle;
    // A non-zero result from save is a failure, reported with the store's file name; applying then
    // stops.
    if (!same && IssueSettings::save(m_app.store(), limits) != 0) {
        m_dialogs.showMessage(WindowDialogs::Icon::kError, "Options",
            "Could not save the Issues thresholds in " + m_app.store().file() + ".");
        return false;
    }
    return true;
}
