#pragma once

#include <memory>
#include <string>

class QSettings;

// The per-user settings store. Keys are named as on the desktop registry
// ("Software\Corvenhall\Trellisway\Global"); they map to groups of an INI
// file ($XDG_CONFIG_HOME/trellisway/trellisway.conf), numbers are stored as
// integers and texts as text. Every failure is reported as a result of 1 and
// never shown: a missing or unreadable file, or one that cannot be parsed,
// reads as a store without keys.
class Registry {
public:
    // $XDG_CONFIG_HOME/trellisway/trellisway.conf, or ~/.config/... when the
    // variable is unset or not an absolute path.
    static std::string defaultFile();

    explicit Registry(const std::string& file = defaultFile());
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    const std::string& file() const { return m_file; }

    // Whether the key holds at least one value or sub-key.
    bool hasKey(const char* key) const;

    // 0 and the value when it exists and reads as a number; 1 otherwise, with
    // `out` unchanged.
    int getDword(const char* key, const char* name, unsigned& out) const;

    // 0 and the text when it exists; 1 otherwise, with `out` unchanged. Reads
    // behave like reads into a zero-filled buffer of `bufferSize` bytes: at
    // most bufferSize - 1 bytes are returned, and the text ends at the first
    // zero byte.
    int getString(const char* key, const char* name, std::string& out, int bufferSize = 256) const;

    // Write a value, creating the key as needed; 1 when the store is not
    // writable (the change then reaches no file). The first write to a store
    // whose file could not be parsed moves that file aside (".corrupt") and
    // starts an empty one.
    int setDword(const char* key, const char* name, unsigned value);
    int setString(const char* key, const char* name, const std::string& value);

    // Removes the key with all its values and sub-keys.
    int removeKey(const char* key);

    // Writes pending changes to the file; 0 on success.
    int flush();

private:
    static std::string groupPath(const char* key, const char* name);
    void replaceUnreadable();

    std::string m_file;
    std::unique_ptr<QSettings> m_settings;
    bool m_unreadable = false; // the file existed but could not be parsed
};
