#pragma once

#include <QIcon>

#include <vector>

// The site tree's seven state images (root, waiting, in progress, failed,
// finished, further occurrence, violating), in SiteTreeModel::Image order.
// They are drawn once at start-up, at every size a view shows (16 to 48
// pixels), so the program ships no image files.
namespace TreeImages {

std::vector<QIcon> all();

} // namespace TreeImages
