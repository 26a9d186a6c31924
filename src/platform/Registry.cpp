/*
 * Stores settings in an INI file through QSettings, turning backslash-separated registry key names
 * into slash-separated group paths. A file that fails to parse sets m_unreadable; every read and
 * removeKey then fails with 1. The first setDword or setString renames that file with a ".corrupt"
 * suffix and starts an empty store. Writes stay in QSettings until flush() syncs them.
 */
#include "platform/Registry.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdio>
#include <cstdlib>

std::string Registry::defaultFile()
{
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only when it is an absolute path. Otherwise HOME's .config folder is
    // used, with /tmp standing in for an unset or empty HOME.
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : "/tmp") + "/.config";
    }
    return base + "/trellisway/trellisway.conf";
}

Registry::Registry(const std::string& file)
    : m_file(file)
    , m_settings(std::make_unique<QSettings>(QString::fromStdString(file), QSettings::IniFormat))
{
    // A file that exists but cannot be read or parsed counts as empty. It is
    // left alone until something is written, so merely reading the settings
    // never destroys a file a user may still want to repair.
    m_unreadable = m_settings->status() != QSettings::NoError;
}

Registry::~Registry() = default;

void Registry::replaceUnreadable()
{
    if (!m_unreadable)
        return;
    // QSettings never writes over a file it could not parse. Keep the broken
    // file beside the new one for the user, and start from an empty store.
    m_settings.reset();
    std::rename(m_file.c_str(), (m_file + ".corrupt").c_str());
    m_settings = std::make_unique<QSettings>(QString::fromStdString(m_file), QSettings::IniFormat);
    m_unreadable = false;
}

// Turns backslashes into slashes and appends the value name with exactly one separator: key "A\B"
// with name "C" gives "A/B/C". A null or empty name leaves the key path as it is.
std::string Registry::groupPath(const char* key, const char* name)
{
    std::string path = key ? key : "";
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    if (name && name[0]) {
        if (!path.empty() && path.back() != '/')
            path += '/';
        path += name;
    }
    return path;
}

bool Registry::hasKey(const char* key) const
{
    if (m_unreadable)
        return false;
    // beginGroup changes state held by the QSettings object, so it must be paired with endGroup
    // before returning.
    m_settings->beginGroup(QString::fromStdString(groupPath(key, nullptr)));
    bool present = !m_settings->childKeys().isEmpty() || !m_settings->childGroups().isEmpty();
    m_settings->endGroup();
    return present;
}

int Registry::getDword(const char* key, const char* name, unsigned& out) const
{
    if (m_unreadable)
        return 1;
    QVariant value = m_settings->value(QString::fromStdString(groupPath(key, name)));
    if (!value.isValid() || value.typeId() == QMetaType::QStringList)
        return 1;
    bool ok = false;
    qlonglong number = value.toString().trimmed().toLongLong(&ok);
    // Accepts the signed and unsigned 32-bit ranges together. A negative value wraps when cast, so
    // "-1" reads as 4294967295.
    if (!ok || number < -2147483648LL || number > 4294967295LL)
        return 1;
    out = static_cast<unsigned>(number);
    return 0;
}

int Registry::getString(const char* key, const char* name, std::string& out, int bufferSize) const
{
    if (m_unreadable || bufferSize < 1)
        return 1;
    QVariant value = m_settings->value(QString::fromStdString(groupPath(key, name)));
    if (!value.isValid())
        return 1;
    // A hand-edited value with unquoted commas comes back as a list.
    QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                            : value.toString();
    QByteArray bytes = text.toUtf8();
    // Text stops at the first zero byte and then at bufferSize - 1 bytes, so the default of 256
    // gives at most 255 bytes.
    qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    if (bytes.size() > bufferSize - 1)
        bytes.truncate(bufferSize - 1);
    out.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return 0;
}

int Registry::setDword(const char* key, const char* name, unsigned value)
{
    replaceUnreadable();
    m_settings->setValue(QString::fromStdString(groupPath(key, name)), static_cast<qlonglong>(value));
    // isWritable reports whether the file can be written; a result of 1 means the value lives only
    // in this object.
    return m_settings->isWritable() ? 0 : 1;
}

int Registry::setString(const char* key, const char* name, const std::string& value)
{
    replaceUnreadable();
    m_settings->setValue(QString::fromStdString(groupPath(key, name)), QString::fromUtf8(value.c_str()));
    return m_settings->isWritable() ? 0 : 1;
}

int Registry::removeKey(const char* key)
{
    if (m_unreadable)
        return 1;
    m_settings->remove(QString::fromStdString(groupPath(key, nullptr)));
    return m_settings->isWritable() ? 0 : 1;
}

int Registry::flush()
{
    m_settings->sync();
    // sync writes pending changes and rereads the file; any error it leaves in status() becomes a
    // result of 1.
    return m_settings->status() == QSettings::NoError ? 0 : 1;
}
