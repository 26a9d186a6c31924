#pragma once

#include <QSpinBox>

// A number field that keeps what is typed: any whole number up to five
// digits stays as typed (a spin box would cut "20" to its top of 9, or put
// back its old value for 0), and the sheet refuses a value out of range on
// Apply with a message naming the range. The arrows step within the range.
class NumberBox : public QSpinBox {
public:
    static constexpr int kMostTyped = 99999;

    NumberBox(int low, int high, int value, bool wraps);

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int m_low;
    int m_high;
    bool m_wraps;
};
