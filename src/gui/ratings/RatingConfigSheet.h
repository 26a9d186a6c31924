#pragma once

#include "core/ratings/RatingConfigForm.h"
#include "gui/widgets/PropertySheetDialog.h"

#include <functional>

class Application;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTreeWidget;

// "Site Rating Configuration": the Settings page, where a slider sets the
// highest level allowed for each category of the rating system, and the
// Systems page, where the rating-system file is chosen.
class RatingConfigSheet : public PropertySheetDialog {
    Q_OBJECT
public:
    using HelpOpener = std::function<void(int context)>;

    RatingConfigSheet(Application& app, RatingGate& gate, QWidget* parent = nullptr);

    // The sheet, modally.
    static void run(Application& app, RatingGate& gate, QWidget* parent, const HelpOpener& help);

    QTreeWidget* classification() const { return m_tree; }
    QSlider* slider() const { return m_slider; }
    QLabel* labelName() const { return m_labelName; }
    QLabel* description() const { return m_description; }
    const RatingConfigForm& form() const { return m_form; }

    // Selects the rating system (-1) or one of its categories.
    void selectCategory(int category);

private:
    QWidget* createSettings();
    QWidget* createSystems();
    void fillTree();
    void showSelection();
    void showLabel(int category, int position);
    void sliderMoved(int position);
    void chooseFile();
    bool applyPages();
    int selectedCategory() const;

    Application& m_app;
    RatingConfigForm m_form;
    QTreeWidget* m_tree = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_labelName = nullptr;
    QLabel* m_description = nullptr;
    QLineEdit* m_file = nullptr;
    bool m_filling = false;
};
