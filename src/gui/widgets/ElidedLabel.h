#pragma once

#include <QLabel>

// A one-line plain-text label that gives way when space is short: it asks
// for little room of its own and, when narrower than its text, shows the text
// shortened with an ellipsis instead of cut off mid-letter. text() stays the
// whole text.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as painted at the label's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode m_mode;
};
