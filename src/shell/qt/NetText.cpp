/*
 * Decodes network bytes with a stateless UTF-8 pass; on any decoding error it reads the same bytes
 * again as Latin-1, which maps each byte to one character.
 */
#include "shell/qt/NetText.h"

#include "foundation/Str.h"

#include <QStringDecoder>

QString netText(const char* bytes, qsizetype length)
{
    const QByteArrayView view(bytes, length);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(view);
    if (utf8.hasError())
        return QString::fromLatin1(view);
    return text;
}

QString netText(const std::string& bytes)
{
    return netText(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString netText(const Str& bytes)
{
    return netText(static_cast<const char*>(bytes), bytes.len());
}
