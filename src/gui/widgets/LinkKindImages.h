#pragma once

#include "core/tree/LinkListModel.h"

#include <QIcon>

// The pictures of the link kinds (an HTML page, a file, an FTP or Gopher
// folder, news, mail, an image, an image map, an applet, a frame, an
// embedded object), for when the icon theme has none. Like the tree's state
// images they are drawn at every size a view shows (16 to 48 pixels), each
// kind its own shape, so no kind falls back to the same blank page.
namespace LinkKindImages {

QIcon forKind(LinkKind kind);
// The icon of a link kind (a LinkKind number; an unknown number is
// LinkKind::kUnknown): the icon theme's with the drawn picture as fallback.
QIcon icon(int kind);
// The icon theme's name for a link kind, as icon() looks it up.
QString themeName(int kind);

} // namespace LinkKindImages
