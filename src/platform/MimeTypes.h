#pragma once

#include <string>

// The system's description and icon for files of one extension.
struct MimeTypeInfo {
    std::string description; // human-readable type name, e.g. "PNG image"
    std::string iconName; // icon theme name, e.g. "image-png"
};

// Looks up what the desktop knows about a file extension. The file-type table
// of the site layer asks this when it meets an extension it has no entry for;
// tests substitute their own answers.
class MimeTypes {
public:
    virtual ~MimeTypes() = default;

    // Fills `out` and returns 0 when the system describes files ending in
    // `extension` (with its dot, e.g. ".png"); returns 1 otherwise, leaving
    // `out` unchanged. An extension known only as a generic binary stream is
    // not described. Safe to call from several threads at once.
    virtual int describe(const std::string& extension, MimeTypeInfo& out) const = 0;

    // Fills `out` with the usual extension (with its dot, lower case) of
    // files of a media type such as "image/png" and returns 0; returns 1,
    // leaving `out` unchanged, for a type the system does not know or knows
    // only as a generic binary stream. This base knows no type.
    virtual int extensionFor(const std::string& mediaType, std::string& out) const;

    // The shared-MIME database (freedesktop.org shared-mime-info) of this
    // machine, matched by file name extension only.
    static const MimeTypes& system();
};
