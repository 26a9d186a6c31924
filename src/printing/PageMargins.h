#pragma once

#include <string>

class Registry;

// The page margins of every printout, in thousandths of an inch, as Page
// Setup sets them. They are kept in the settings store, so they outlive the
// run of the program.
struct PageMargins {
    static constexpr int kDefault = 500;
    // A printable rectangle smaller than this (one inch wide, eight lines of
    // the 8-point printout font high) leaves no room for a line of text below
    // the heading.
    static constexpr int kLeastWidth = 1000;
    static constexpr int kLeastHeight = 1500;
    static const char kRegistryKey[];

    int left = kDefault;
    int top = kDefault;
    int right = kDefault;
    int bottom = kDefault;

    bool operator==(const PageMargins&) const = default;

    // The saved margins; the defaults where a value is missing.
    static PageMargins load(const Registry& store);
    void save(Registry& store) const;

    // Why these margins cannot be used on paper of the given size (thousandths
    // of an inch), or "" when they can.
    std::string problem(int paperWidth, int paperHeight) const;
};
