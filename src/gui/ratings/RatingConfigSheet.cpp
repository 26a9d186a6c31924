/*
 * The two-page rating configuration sheet. m_form holds the edits made to the ratings and gate:
 * the Settings page shows the rating system as a tree with the system at the root and its
 * categories below, plus a slider for the selected category's level; the Systems page shows the
 * chosen file with Change and Default. Each edit calls setChanged, and Apply runs applyPages,
 * which saves through m_form and rebuilds the tree when the ratings file changed. m_filling is set
 * while the code itself changes the tree or slider, so their signals do not count as user edits.
 */
#include "gui/ratings/RatingConfigSheet.h"

#include "core/app/Application.h"
#include "core/main/BrowserLaunch.h"
#include "gui/widgets/BrowserStart.h"

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kSettingsHelp = 4008;
constexpr int kSystemsHelp = 4009;

// Reads the Str through its const char* conversion as UTF-8.
QString text(const Str& value)
{
    return QString::fromUtf8(static_cast<const char*>(value));
}

QLabel* plainLabel(const QString& value = QString())
{
    auto* label = new QLabel(value);
    label->setTextFormat(Qt::PlainText); // rating-system files are outside text
    label->setWordWrap(true);
    return label;
}

// The icon and the introducing text at the top of both pages.
QHBoxLayout* intro(const char* words)
{
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    row->addWidget(icon);
    row->addWidget(plainLabel(QString::fromLatin1(words)), 1);
    return row;
}

} // namespace

// Both pages must exist before fillTree, and setChanged(false) follows it so the initial fill does
// not mark the sheet changed.
RatingConfigSheet::RatingConfigSheet(Application& app, RatingGate& gate, QWidget* parent)
    : PropertySheetDialog(withHelp("Site Rating Configuration"), parent)
    , m_app(app)
    , m_form(app.ratings(), gate)
{
    addPage(createSettings(), QStringLiteral("Settings"), kSettingsHelp);
    addPage(createSystems(), QStringLiteral("Systems"), kSystemsHelp);
    tabs()->setCurrentIndex(0);
    fillTree();
    setChanged(false);
    setApplyCheck([this] { return applyPages(); });
    resize(480, 460);
}

void RatingConfigSheet::run(Application& app, RatingGate& gate, QWidget* parent, const HelpOpener& help)
{
    RatingConfigSheet sheet(app, gate, parent);
    // help may be empty, so it is checked before each call.
    connect(&sheet, &PropertySheetDialog::helpRequested, &sheet, [help](int context) {
        if (help)
            help(context);
    });
    sheet.exec();
}

QWidget* RatingConfigSheet::createSettings()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* heading = new QLabel(QStringLiteral("&Classification:"));
    layout->addWidget(heading);
    m_tree = new QTreeWidget;
    heading->setBuddy(m_tree);
    m_tree->setHeaderHidden(true);
    m_tree->setItemsExpandable(false); // always shown whole
    m_tree->setRootIsDecorated(false);
    m_tree->setMinimumHeight(120);
    layout->addWidget(m_tree, 1);
    layout->addLayout(
        intro("Within the Rating System, there are different levels that can be set for content "
              "viewing."));
    auto* openRow = new QHBoxLayout;
    openRow->addWidget(new QLabel(QStringLiteral("View this rating system's web page:")));
    openRow->addStretch();
    auto* open = new QPushButton(QStringLiteral("&Open..."));
    openRow->addWidget(open);
    layout->addLayout(openRow);

    auto* group = new QGroupBox(QStringLiteral("Description:"));
    auto* groupLayout = new QVBoxLayout(group);
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setPageStep(1);
    m_labelName = plainLabel();
    QFont bold = m_labelName->font();
    bold.setBold(true);
    m_labelName->setFont(bold);
    m_description = plainLabel();
    groupLayout->addWidget(m_slider);
    groupLayout->addWidget(m_labelName);
    groupLayout->addWidget(m_description);
    layout->addWidget(group);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { showSelection(); });
    connect(m_slider, &QSlider::valueChanged, this, &RatingConfigSheet::sliderMoved);
    connect(open, &QPushButton::clicked, this, [this] {
        BrowserCommand command;
        // When plan returns false, nothing is opened.
        if (BrowserLaunch::plan(
                m_form.system().ratingService, nullptr, m_app.settings().defaultWebBrowser, command))
            BrowserStart::open(command);
    });
    return page;
}

QWidget* RatingConfigSheet::createSystems()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* heading = new QLabel(QStringLiteral("&Installed Rating System:"));
    layout->addWidget(heading);
    m_file = new QLineEdit(QString::fromStdString(m_form.chosenFile()));
    heading->setBuddy(m_file);
    m_file->setReadOnly(true);
    layout->addWidget(m_file);
    layout->addLayout(
        intro("Different Rating Systems are available to offer you a wide variety of protection "
              "and classification."));
    auto* group = new QGroupBox(QStringLiteral("Current Rating System..."));
    auto* buttons = new QHBoxLayout(group);
    auto* change = new QPushButton(QStringLiteral("&Change..."));
    auto* byDefault = new QPushButton(QStringLiteral("&Default"));
    buttons->addWidget(change);
    buttons->addWidget(byDefault);
    buttons->addStretch();
    layout->addWidget(group);
    layout->addStretch();
    connect(change, &QPushButton::clicked, this, &RatingConfigSheet::chooseFile);
    connect(byDefault, &QPushButton::clicked, this, [this] {
        m_form.chooseDefault();
        m_file->setText(QString::fromStdString(m_form.chosenFile()));
        setChanged(true);
    });
    return page;
}

void RatingConfigSheet::fillTree()
{
    m_filling = true;
    m_tree->clear();
    const RatingSystem& system = m_form.system();
    // The root is the only top-level item and categories are added in order, so a child's index is
    // its category index.
    auto* root = new QTreeWidgetItem(m_tree, { text(system.name) });
    root->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_DirIcon));
    for (const RatingCategory& category : system.categories) {
        auto* item = new QTreeWidgetItem(root, { text(category.name) });
        item->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    }
    m_tree->expandAll();
    m_filling = false;
    // Signals from clear and the new items reach showSelection while m_filling is set and return
    // early; the root is then selected and shown once here.
    m_tree->setCurrentItem(root);
    showSelection();
}

int RatingConfigSheet::selectedCategory() const
{
    // The root has no parent and gives -1; a category gives its child index.
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || !item->parent())
        return -1;
    return item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item));
}

void RatingConfigSheet::selectCategory(int category)
{
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    if (!root)
        return;
    // -1 selects the root; an index with no child passes null to setCurrentItem.
    m_tree->setCurrentItem(category < 0 ? root : root->child(category));
}

// The rating system's description for the root; the slider and the label
// at the category's level for a category.
void RatingConfigSheet::showSelection()
{
    if (m_filling)
        return;
    const int category = selectedCategory();
    m_slider->setVisible(category >= 0);
    m_labelName->setVisible(category >= 0);
    if (category < 0) {
        m_description->setText(text(m_form.system().description));
        return;
    }
    const RatingCategory& of = m_form.system().categories.at(static_cast<size_t>(category));
    const RatingSlider slider = RatingSlider::of(of, m_form.levelOf(category));
    // m_filling covers setRange and setValue so the resulting valueChanged does not reach
    // sliderMoved and mark the sheet changed.
    m_filling = true;
    m_slider->setRange(slider.min, slider.max);
    m_slider->setValue(slider.position);
    m_filling = false;
    showLabel(category, slider.position);
}

void RatingConfigSheet::showLabel(int category, int position)
{
    const RatingCategory& of = m_form.system().categories.at(static_cast<size_t>(category));
    const RatingLabel* label = RatingSlider::labelAt(of, position);
    // A position without a label shows as "Level N" with an empty description.
    m_labelName->setText(label ? text(label->name) : QStringLiteral("Level %1").arg(position));
    m_description->setText(label ? text(label->description) : QString());
}

void RatingConfigSheet::sliderMoved(int position)
{
    const int category = selectedCategory();
    // Ignores moves the code made itself and moves with only the root selected.
    if (m_filling || category < 0)
        return;
    m_form.setLevel(category, position);
    showLabel(category, position);
    setChanged(true);
}

void RatingConfigSheet::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Browse for Ratings File"),
        QString(), QStringLiteral("Ratings File (*.rat *.RAT)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    m_form.chooseFile(path.toStdString());
    m_file->setText(path);
    setChanged(true);
}

bool RatingConfigSheet::applyPages()
{
    // The ratings file is read before and after applying, to tell whether the tree must show a
    // different system.
    const std::string before = static_cast<const char*>(m_app.ratings().ratingsFile);
    bool saved = m_form.applySettings(m_app.store());
    // applySystems is written first in the && so it runs even when applySettings failed; the
    // result is true only when both saved.
    saved = m_form.applySystems(m_app.store()) && saved;
    if (before != static_cast<const char*>(m_app.ratings().ratingsFile))
        fillTree();
    return saved;
}
