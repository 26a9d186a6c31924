/*
 * Keeps a sheet's caption and pages; addPage refuses a page once kMaxPages are held.
 */
#include "core/tree/PropertySheet.h"

PropertySheet::PropertySheet(std::string caption)
    : m_caption(std::move(caption))
{
}

int PropertySheet::addPage(PropertyPage page)
{
    if (pageCount() >= kMaxPages)
        return -1;
    m_pages.push_back(std::move(page));
    return pageCount() - 1;
}
