#pragma once

// Printing measures and draws fonts, which needs a QGuiApplication. A program
// without a display (the command-line front end, the tests) gets one on the
// offscreen platform: no display is needed and none is touched.
namespace HeadlessGui {

// Makes the application object when there is none yet; it lives until the
// program ends.
void ensure();

} // namespace HeadlessGui
