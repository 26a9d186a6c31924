#pragma once

#include "foundation/Str.h"
#include "ratings/RatingsSnapshot.h"
#include "ratings/SupervisorPassword.h"

#include <memory>
#include <string>

class Registry;

// Everything the supervisor configures about content ratings, stored under
// "Software\Corvenhall\Trellisway\CurrentRatings": the rating-system file,
// the password, the five switches and, in a sub-key named after the rating
// system, one sub-key per limited category holding its level as "Value".
//
// The password is kept only as a SupervisorPassword record ("PasswordHash").
// A value left by older versions in "AdminPassword" (the password in
// Base64) is taken once at load, replaced by a record and emptied. Every
// save leaves the settings file readable by its owner only.
class RatingsSettings {
public:
    static const char* const kKey; // ...\CurrentRatings
    static constexpr int kMaxPassword = 254; // the prompts' limit

    Str ratingsFile = "BRAMBLEDON.RAT"; // as stored
    RatingSwitches switches; // all off on a first run
    RatingSystem system; // the loaded rating system
    RatingSystem limits; // the current limits
    int iterations = SupervisorPassword::kIterations; // for new password records

    // Start-up: file name and password, switches, the rating system, limits.
    // Ratings stay off when no named rating system could be read.
    void load(Registry& store);

    // "RatingsFile" (missing, empty or over 255 characters: the default)
    // and the password; a legacy password is migrated here.
    void loadFileAndPassword(Registry& store);
    // Each switch whose value is stored; the others keep their state.
    void loadSwitches(const Registry& store);
    // Parses the ratings file into `system` (emptied first). The file is
    // looked up as RatingsFiles::resolve says. False when none could be read.
    bool loadSystem();
    // The limits of `system`: with no limits stored for it every category
    // is limited to its min (or 0); otherwise each category with a stored
    // level gets it, raised to its min, and the others have no limit.
    void loadLimits(const Registry& store);

    // Each save returns 0 when the settings file was written.
    int saveFileAndPassword(Registry& store) const;
    int saveSwitches(Registry& store) const;
    int saveLimits(Registry& store) const;

    bool hasPassword() const { return !m_passwordRecord.empty(); }
    // Whether `entered` is the password (exact case); the text is wiped.
    // False for an empty entry and when no password is set.
    bool checkPassword(std::string& entered) const;
    // Replaces the password (the text is wiped) and saves it with the file
    // name; 0 on success. An empty text or one over kMaxPassword characters
    // is refused with 1 and nothing changes.
    int setPassword(Registry& store, std::string& password);
    // What the settings file holds for the password.
    const std::string& passwordRecord() const { return m_passwordRecord; }

    // The switches and limits as evaluation and marking read them; publish()
    // puts them in force.
    std::shared_ptr<const RatingsSnapshot> snapshot() const;
    void publish() const { RatingsSnapshot::publish(snapshot()); }

private:
    bool migrateLegacyPassword(Registry& store);

    std::string m_passwordRecord; // empty: no password
};
