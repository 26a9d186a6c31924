/*
 * Turns bytes from the network into text a view can show: they are decoded as UTF-8, or as Latin-1
 * for a whole document that fails to decode, and replaceControls then changes each control left
 * over. rowText shortens long row text. displayRole shapes a text, with an optional note, into an
 * item model's answer for a role, escaping it into a literal paragraph for tooltips.
 */
#include "gui/widgets/DisplayText.h"

#include "foundation/Str.h"

#include <QStringDecoder>

namespace {

constexpr QChar kReplacement(0xFFFD);
// Longer tooltips wrap; shorter ones keep their lines whole.
constexpr qsizetype kLongTip = 120;

// The C0 and C1 controls and DEL; the bidirectional embeddings, overrides
// and isolates, which would reorder the text around them; the noncharacters
// U+FFFE and U+FFFF.
bool isControl(char16_t c)
{
    // The test runs on UTF-16 code units; surrogates fall in none of these ranges, so characters
    // outside the basic plane pass whole, and c >= 0xFFFE takes both noncharacters.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069) || c >= 0xFFFE;
}

bool isLayout(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r';
}

// Decoding already made every invalid sequence U+FFFD; what is left to
// replace are the controls that decoded fine.
QString replaceControls(QString text, bool keepLayout)
{
    // Each code unit is changed in place on the copy taken by value, so the length never changes.
    for (QChar& c : text) {
        const char16_t code = c.unicode();
        if (!isControl(code))
            continue;
        if (isLayout(code))
            c = keepLayout ? c : QChar(u' ');
        else
            c = kReplacement;
    }
    return text;
}

} // namespace

QString displayText(const char* bytes, qsizetype length)
{
    return replaceControls(QString::fromUtf8(bytes, length), false);
}

QString displayText(const std::string& bytes)
{
    return displayText(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString displayText(const Str& bytes)
{
    return displayText(static_cast<const char*>(bytes), bytes.len());
}

QString rowText(const QString& text)
{
    if (text.size() <= kRowTextLimit)
        return text;
    // Example: 301 characters become the first 299 plus the ellipsis, 300 in all; when index 298
    // is a high surrogate only 298 are kept, so its pair is never split.
    qsizetype cut = kRowTextLimit - 1;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

QString displayLines(const std::string& bytes)
{
    return replaceControls(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())), true);
}

QString displayLines(const Str& bytes)
{
    return replaceControls(QString::fromUtf8(static_cast<const char*>(bytes), bytes.len()), true);
}

QString displayDocument(const Str& bytes)
{
    const QByteArrayView view(static_cast<const char*>(bytes), bytes.len());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(view);
    // The stateless decoder flags any invalid sequence, and then the whole source is read again as
    // Latin-1, not just the bad part.
    if (utf8.hasError())
        text = QString::fromLatin1(view);
    return replaceControls(std::move(text), true);
}

QVariant displayRole(int role, const QString& text, const QString& note)
{
    // The note is joined before the two-argument overload runs, so the tooltip's line break is
    // escaped and kept by its pre style.
    if (note.isEmpty() || role == Qt::DisplayRole)
        return displayRole(role, text);
    if (role == Qt::ToolTipRole || role == Qt::WhatsThisRole)
        return displayRole(role, text + u'\n' + note);
    return displayRole(role, text + QStringLiteral(" (") + note + u')');
}

bool isTextRole(int role)
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::StatusTipRole:
    case Qt::WhatsThisRole:
    case Qt::AccessibleTextRole:
        return true;
    default:
        return false;
    }
}

QVariant displayRole(int role, const QString& text)
{
    // An empty text gives no value, except for the display role, which still gets the empty
    // string.
    if (!isTextRole(role) || (text.isEmpty() && role != Qt::DisplayRole))
        return QVariant();
    if (role == Qt::ToolTipRole || role == Qt::WhatsThisRole)
        return QStringLiteral("<p style='white-space:%1'>").arg(text.size() > kLongTip ? "pre-wrap" : "pre")
            + text.toHtmlEscaped() + QStringLiteral("</p>");
    return text;
}
