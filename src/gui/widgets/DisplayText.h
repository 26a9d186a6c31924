#pragma once

#include <QString>
#include <QVariant>

#include <string>

class Str;

// Text that came from the network (titles, link names, addresses, headers,
// page sources) as every view shows it: read as UTF-8, each invalid sequence
// shown as U+FFFD, and no control character shown raw. Every widget and item
// model goes through these, so one name looks the same wherever it appears.

// A one-line text: C0 controls, DEL, C1 controls, the bidirectional controls
// U+202A to U+202E and U+2066 to U+2069 and the noncharacters U+FFFE and
// U+FFFF become U+FFFD, except that a tab or a line break becomes a blank.
QString displayText(const char* bytes, qsizetype length);
QString displayText(const std::string& bytes);
QString displayText(const Str& bytes);

// The most characters a row of the site tree shows of its text.
constexpr qsizetype kRowTextLimit = 300;
// `text` as a row shows it: whole up to kRowTextLimit characters, else cut
// there (never inside a surrogate pair) and ended with "…". A title may be
// of any length, and a column as wide as a very long one leaves the others
// no room; the tooltip and the Properties show the whole text.
QString rowText(const QString& text);

// A text of many lines (a response header): line breaks and tabs are kept,
// the other controls become U+FFFD.
QString displayLines(const std::string& bytes);
QString displayLines(const Str& bytes);
// A page's whole source, shown as displayLines shows text, except that a
// source which is not valid UTF-8 as a whole is read as Latin-1, so that a
// page in a single-byte character set stays readable.
QString displayDocument(const Str& bytes);

// What an item model answers for `role` when the item shows `text`: the text
// itself for the display, status tip and accessible roles; for the tooltip
// and What's This roles, which Qt renders as rich text when the string looks
// like markup, a paragraph that shows the text literally; nothing for any
// other role, or when the text is empty.
QVariant displayRole(int role, const QString& text);
// The same with a note about the item (why its page failed), when not empty:
// on a line of its own in the tooltip and What's This, after the text in the
// status tip and accessible text; the display role shows the text alone.
QVariant displayRole(int role, const QString& text, const QString& note);
bool isTextRole(int role);
