#pragma once

#include <QString>

#include <string>

class Str;

// Text that came from the network (titles, link names, addresses, headers,
// page sources) as a QString: UTF-8 when it is valid UTF-8, else read as
// Latin-1, so that no byte is lost. Widgets show it as plain text only.
QString netText(const char* bytes, qsizetype length);
QString netText(const std::string& bytes);
QString netText(const Str& bytes);
