#pragma once

class SiteExplorer;
class SiteTreeModel;
class WebPage;

// SiteExplorer reports page changes through a plain function pointer without
// a context. This routes them to the one tree model that is attached; a model
// detaches itself when it is destroyed, after which the explorer's callback
// is removed and no report reaches freed memory.
class PageChangeDispatcher {
public:
    static void attach(SiteExplorer& explorer, SiteTreeModel* model);
    // Removes the model (and the explorer's callback when it is ours); does
    // nothing when another model has been attached since.
    static void detach(SiteExplorer& explorer, SiteTreeModel* model);

private:
    static void dispatch(WebPage* page, int reason);
    static SiteTreeModel* s_model;
};
