#pragma once

#include <string>

// Whether an address typed into Open Location can start a site, and if not,
// why, in words for the user: a site starts from an HTML page fetched over
// http or https from a named host.
class AddressCheck {
public:
    // Empty when the address can be opened (or is empty, which opens
    // nothing); otherwise the reason it cannot.
    static std::string problem(const std::string& text);

private:
    static std::string schemeOf(const std::string& text);
    static bool isHostCharacter(char c);
};
