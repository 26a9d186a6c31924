/*
 * Routes the explorer's context-free page-change callback to the one tree model held in a static.
 * attach replaces that model; detach clears it only while the model given is still the attached
 * one.
 */
#include "core/app/PageChangeDispatcher.h"

#include "core/tree/SiteTreeModel.h"
#include "site/SiteExplorer.h"

SiteTreeModel* PageChangeDispatcher::s_model = nullptr;

void PageChangeDispatcher::attach(SiteExplorer& explorer, SiteTreeModel* model)
{
    s_model = model;
    explorer.onPageChanged = &PageChangeDispatcher::dispatch;
}

void PageChangeDispatcher::detach(SiteExplorer& explorer, SiteTreeModel* model)
{
    // A model that has since been replaced leaves the newer model's routing alone.
    if (s_model != model)
        return;
    s_model = nullptr;
    // The callback is cleared only when it still points here.
    if (explorer.onPageChanged == &PageChangeDispatcher::dispatch)
        explorer.onPageChanged = nullptr;
}

void PageChangeDispatcher::dispatch(WebPage* page, int reason)
{
    if (s_model)
        s_model->onPageChanged(page, reason);
}
