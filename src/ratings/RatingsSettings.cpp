/*
 * Loads and saves the ratings settings in a Registry: file name, password record and switches as
 * values under kKey, and each limit's level under a sub-key built from the system and category
 * names. load() reads the rating system before the limits, since limit keys and defaults come from
 * its categories. Each save flushes the store and tightens the file's permissions, and any failing
 * step makes the result nonzero.
 */
#include "ratings/RatingsSettings.h"

#include "platform/Registry.h"
#include "ratings/RatingsFiles.h"

#include <algorithm>

#include <sys/stat.h>

namespace {

const char kFileValue[] = "RatingsFile";
const char kLegacyPasswordValue[] = "AdminPassword";
const char kPasswordValue[] = "PasswordHash";
const char kLimitValue[] = "Value";
constexpr int kLegacyBuffer = 4096; // a legacy password of any length the prompts allowed

// Pairs each stored value name with the member it sets, so loading and saving walk one table and
// share the names.
struct SwitchValue {
    const char* name;
    bool RatingSwitches::*field;
};
constexpr SwitchValue kSwitchValues[] = {
    { "RatingsOn", &RatingSwitches::ratingsOn },
    { "MarkPages", &RatingSwitches::markPages },
    { "BlockUnrated", &RatingSwitches::blockUnrated },
    { "BlockViolated", &RatingSwitches::blockViolated },
    { "PasswordOverride", &RatingSwitches::passwordOverride },
};

std::string systemKey(const RatingSystem& system)
{
    // A system named Kids gives kKey\Kids, and its category Violence gives kKey\Kids\Violence.
    return std::string(RatingsSettings::kKey) + "\\" + static_cast<const char*>(system.name);
}

std::string categoryKey(const RatingSystem& system, const RatingCategory& category)
{
    return systemKey(system) + "\\" + static_cast<const char*>(category.name);
}

// Writes the store out and keeps it from other users' eyes: it holds the
// password record.
int finish(Registry& store, int result)
{
    // The flush runs even after a failed set, and a failing chmod also counts as a failed save.
    result |= store.flush();
    if (::chmod(store.file().c_str(), S_IRUSR | S_IWUSR) != 0)
        result = 1;
    return result;
}

} // namespace

const char* const RatingsSettings::kKey = "Software\\Corvenhall\\Trellisway\\CurrentRatings";

void RatingsSettings::load(Registry& store)
{
    loadFileAndPassword(store);
    loadSwitches(store);
    // Without a named rating system there is nothing to enable.
    if (!loadSystem() || system.name.len() == 0)
        switches.ratingsOn = false;
    loadLimits(store);
}

void RatingsSettings::loadFileAndPassword(Registry& store)
{
    ratingsFile = RatingsFiles::kDefaultName;
    m_passwordRecord.clear();
    std::string text;
    if (store.getString(kKey, kFileValue, text) == 0 && !text.empty() && text.size() <= 255)
        ratingsFile = text.c_str();
    // A missing or unrecognised record triggers the legacy migration, which may set
    // m_passwordRecord and save it.
    if (store.getString(kKey, kPasswordValue, text, kLegacyBuffer) == 0 && SupervisorPassword::isRecord(text))
        m_passwordRecord = text;
    else
        migrateLegacyPassword(store);
}

// The Base64 form older versions stored is read once, stored as a record
// and emptied; its decoded text is wiped at once.
bool RatingsSettings::migrateLegacyPassword(Registry& store)
{
    std::string encoded;
    if (store.getString(kKey, kLegacyPasswordValue, encoded, kLegacyBuffer) != 0 || encoded.empty())
        return false;
    Str decoded(encoded.c_str());
    SupervisorPassword::wipe(encoded);
    std::string password;
    // A decode64() result of 0 is taken as success; otherwise password stays empty and the
    // migration stops after the wipe.
    if (decoded.decode64() == 0)
        password = static_cast<const char*>(decoded);
    // The decoded text sits in a Str, which wipe() does not take, so it is overwritten in place.
    for (int i = 0; i < decoded.len(); ++i)
        decoded.setchar(i, ' ');
    if (password.empty())
        return false;
    m_passwordRecord = SupervisorPassword::hash(password, iterations);
    SupervisorPassword::wipe(password);
    if (m_passwordRecord.empty())
        return false;
    // Emptying the legacy value first lets the one save store the record and drop the old password
    // together.
    store.setString(kKey, kLegacyPasswordValue, std::string());
    return saveFileAndPassword(store) == 0;
}

void RatingsSettings::loadSwitches(const Registry& store)
{
    for (const SwitchValue& value : kSwitchValues) {
        unsigned number = 0;
        if (store.getDword(kKey, value.name, number) == 0)
            switches.*value.field = number != 0;
    }
}

bool RatingsSettings::loadSystem()
{
    system.clear();
    const std::string path = RatingsFiles::resolve(static_cast<const char*>(ratingsFile));
    return !path.empty() && system.loadFile(path);
}

void RatingsSettings::loadLimits(const Registry& store)
{
    limits.clear();
    // Once the system's key exists, a category with no stored level is left out of limits rather
    // than given a default.
    const bool stored = system.name.len() > 0 && store.hasKey(systemKey(system).c_str());
    for (const RatingCategory& category : system.categories) {
        RatingCategory limit;
        limit.transmitName = category.transmitName;
        limit.name = category.name;
        // Default level: min when positive, else 0; min 2 gives 2, min -1 gives 0.
        limit.level = category.min > 0 ? category.min : 0;
        if (stored) {
            unsigned level = 0;
            if (store.getDword(categoryKey(system, category).c_str(), kLimitValue, level) != 0)
                continue;
            // The stored level is read unsigned, then raised to min: stored 1 with min 3 gives 3.
            limit.level = std::max(static_cast<int>(level), category.min);
        }
        limits.categories.push_back(limit);
    }
}

int RatingsSettings::saveFileAndPassword(Registry& store) const
{
    int result = store.setString(kKey, kFileValue, static_cast<const char*>(ratingsFile));
    result |= store.setString(kKey, kPasswordValue, m_passwordRecord);
    return finish(store, result);
}

int RatingsSettings::saveSwitches(Registry& store) const
{
    int result = 0;
    for (const SwitchValue& value : kSwitchValues)
        result |= store.setDword(kKey, value.name, switches.*value.field ? 1 : 0);
    return finish(store, result);
}

int RatingsSettings::saveLimits(Registry& store) const
{
    int result = 0;
    for (const RatingCategory& limit : limits.categories)
        result |= store.setDword(
            categoryKey(system, limit).c_str(), kLimitValue, static_cast<unsigned>(limit.level));
    return finish(store, result);
}

bool RatingsSettings::checkPassword(std::string& entered) const
{
    // The entered text is wiped on every path, including the empty and no-password ones.
    const bool right
        = !entered.empty() && hasPassword() && SupervisorPassword::matches(m_passwordRecord, entered);
    SupervisorPassword::wipe(entered);
    return right;
}

int RatingsSettings::setPassword(Registry& store, std::string& password)
{
    if (password.empty() || password.size() > static_cast<size_t>(kMaxPassword)) {
        SupervisorPassword::wipe(password);
        return 1;
    }
    std::string record = SupervisorPassword::hash(password, iterations);
    SupervisorPassword::wipe(password);
    if (record.empty())
        return 1;
    // A password that could not be stored is not taken either: the one in
    // force stays what the file says.
    std::swap(m_passwordRecord, record);
    if (saveFileAndPassword(store) == 0)
        return 0;
    std::swap(m_passwordRecord, record);
    return 1;
}

std::shared_ptr<const RatingsSnapshot> RatingsSettings::snapshot() const
{
    // The snapshot holds its own copies, so later edits to these settings reach readers only
    // through another publish().
    auto out = std::make_shared<RatingsSnapshot>();
    out->switches = switches;
    out->limits = limits;
    return out;
}
