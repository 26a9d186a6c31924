#pragma once

struct BrowserCommand;

// Starts the browser a BrowserCommand plans: the user's own program with
// the address as its argument, else the desktop's handler for the address.
namespace BrowserStart {

// False when the browser could not be started.
bool open(const BrowserCommand& command);

} // namespace BrowserStart
