#pragma once

#include <QObject>

class QLabel;

// Keeps the status bar's address and title sharing their room fairly: after
// every layout of the two, and when their texts change, the title is given
// the width StatusShares allots it and the address, which stretches, the rest.
class StatusPartsFit : public QObject {
public:
    StatusPartsFit(QLabel* address, QLabel* title);

    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_address;
    QLabel* m_title;
};
