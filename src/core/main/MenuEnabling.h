#pragma once

// Which window commands are enabled, from the state of the tree and the
// crawl. The menu item and the toolbar button of a command always agree.
class MenuEnabling {
public:
    enum class Selection { kNothing, kRoot, kSite, kPage };

    struct State {
        Selection selection = Selection::kNothing;
        bool rootHasChildren = false;
        bool busy = false; // an exploration is running (Stop is enabled)
        bool sourceViewShown = false; // the right-hand pane shows HTML source
    };

    // Whether command `id` is enabled in `state`; commands without a rule
    // are always enabled.
    static bool enabled(int id, const State& state);
    // Save Map's status tip: what it saves, or why it is disabled.
    static const char* saveMapTip(const State& state);

private:
    static bool pageSelected(const State& state);
    static bool saveMapEnabled(const State& state);
};
