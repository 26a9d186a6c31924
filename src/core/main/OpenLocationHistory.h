#pragma once

#include "foundation/Str.h"

#include <string>
#include <vector>

class Registry;

// The address history of the Open Location dialog: at most five addresses,
// most recent first, kept in the settings store.
class OpenLocationHistory {
public:
    // Longest address the dialog takes.
    static constexpr int kMaxAddress = 127;

    explicit OpenLocationHistory(Registry& store);

    // The stored addresses, most recent first.
    std::vector<Str> entries() const;
    // What OK does with the entered text: its first 127 characters become the
    // first entry (an equal entry, compared without case, is dropped), the
    // first five entries are stored, and the address is returned. An empty
    // text changes nothing and returns an empty address.
    Str accept(const std::string& text);

private:
    Registry& m_store;
};
