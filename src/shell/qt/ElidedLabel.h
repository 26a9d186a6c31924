#pragma once

#include <QLabel>

// A one-line plain-text label that gives way when space is short: it asks
// for little room of its own and, when narrower than its text, shows the text
// shortened with an ellipsis instead of cut off mid-letter. text() stays the
// whole text.
class ElidedLabel : public QLabel {
public:
    // `shareOfWindow`, when above 0, caps the width the label asks for at
    // that share of its window's width, so that a long text leaves room to
    // the labels beside it; it grows past that only by its layout's stretch.
    explicit ElidedLabel(Qt::TextElideMode mode, double shareOfWindow = 0, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as painted at the label's present width.
    QString shownText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Qt::TextElideMode m_mode;
    double m_share;
    QWidget* m_watched = nullptr;
};
