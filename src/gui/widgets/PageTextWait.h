#pragma once

#include "core/app/PageTextFetch.h"

class QWidget;
class URL;

// For a command that needs a page's stored response before it goes on (the
// header page of Properties, printing the source): the cache's at once,
// else looked for as PageTextFetch does while a small modal window says
// "Loading the page…"; its Stop button ends the search. The other windows
// repaint meanwhile.
namespace PageTextWait {

PageTextFetch::Result load(const URL& url, const PageTextFetch::Setup& setup, QWidget* parent);

} // namespace PageTextWait
