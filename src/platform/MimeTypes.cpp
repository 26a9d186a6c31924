/*
 * Answers MimeTypes queries from Qt's MIME database through one private subclass, which system()
 * hands out as a process-wide static. The base class's own extensionFor answers 1 for every media
 * type.
 */
#include "platform/MimeTypes.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

namespace {

class SharedMimeDatabase final : public MimeTypes {
public:
    int describe(const std::string& extension, MimeTypeInfo& out) const override
    {
        // Rejects an empty extension, a lone "." and any extension without a leading dot before
        // the database is consulted.
        if (extension.size() < 2 || extension[0] != '.')
            return 1;
        // A name made of the extension alone ("x.png") so that only the glob
        // patterns of the database decide; the file itself is never opened.
        const QString name
            = QStringLiteral("x") + QString::fromLatin1(extension.data(), qsizetype(extension.size()));
        QMimeDatabase db;
        const QMimeType type = db.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        // The default type is the generic binary stream, which the interface treats as unknown.
        if (!type.isValid() || type.isDefault())
            return 1;
        const QString comment = type.comment();
        const QString icon = type.iconName();
        if (comment.isEmpty() || icon.isEmpty())
            return 1;
        out.description = comment.toStdString();
        out.iconName = icon.toStdString();
        return 0;
    }

    int extensionFor(const std::string& mediaType, std::string& out) const override
    {
        QMimeDatabase db;
        const QMimeType type
            = db.mimeTypeForName(QString::fromLatin1(mediaType.data(), qsizetype(mediaType.size())));
        if (!type.isValid() || type.isDefault())
            return 1;
        const QString suffix = type.preferredSuffix();
        if (suffix.isEmpty())
            return 1;
        // A preferred suffix comes back without its dot, so "png" becomes ".png".
        out = '.';
        out += suffix.toLower().toStdString();
        return 0;
    }
};

} // namespace

int MimeTypes::extensionFor(const std::string&, std::string&) const
{
    return 1;
}

const MimeTypes& MimeTypes::system()
{
    // Built on the first call; C++ runs this initialisation once, even when threads race to it.
    static const SharedMimeDatabase database;
    return database;
}
