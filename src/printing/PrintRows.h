#pragma once

#include <string>

// A list as a printout of rows reads it: each row's name, type and address,
// in the list's order. The window's lists present themselves through this,
// so the printouts know nothing of the models they are copied from.
class PrintRows {
public:
    enum Column { kName, kType, kAddress };

    virtual ~PrintRows() = default;
    virtual int rowCount() const = 0;
    // A cell's text as the list shows it, UTF-8; the printout makes it fit
    // for display.
    virtual std::string text(int row, Column column) const = 0;
};
