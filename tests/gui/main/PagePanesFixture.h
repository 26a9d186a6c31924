#pragma once

// Pages with links and cached texts for the widget tests of the right-hand
// pane, and a look at what a model shows.

#include "support/LinkPageFixture.h"

#include <QAbstractItemModel>

#include <string>
#include <vector>

class PagePanesTestBase : public CachedLinkPageTest {
protected:
    // The texts of one column of a model, top to bottom.
    static std::vector<std::string> columnTexts(const QAbstractItemModel& model, int column)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.push_back(model.index(row, column).data().toString().toStdString());
        return texts;
    }
};
