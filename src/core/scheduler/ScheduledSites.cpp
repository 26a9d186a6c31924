#include "core/scheduler/ScheduledSites.h"

#include "url/URL.h"

#include <cctype>
#include <cstdio>

namespace {

int hour24(int hour12, bool pm)
{
    if (pm)
        return hour12 == 12 ? 12 : hour12 + 12;
    return hour12 == 12 ? 0 : hour12;
}

// `day` with its clock set to hour:minute and `daysAhead` days added, as the
// calendar counts them; the library works out the daylight-saving offset.
std::time_t onCalendar(std::tm day, int hour, int minute, int daysAhead)
{
    day.tm_hour = hour;
    day.tm_min = minute;
    day.tm_mday += daysAhead;
    day.tm_isdst = -1;
    return std::mktime(&day);
}

// "mailto:", "ftp:" and the like: letters and a colon not followed by a
// port number, other than http and https. An address without a scheme is
// taken as http, as Open Site takes it.
bool hasOtherScheme(const std::string& address)
{
    size_t colon = address.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        if (!std::isalpha(static_cast<unsigned char>(address[i])))
            return false;
    }
    if (colon + 1 < address.size() && std::isdigit(static_cast<unsigned char>(address[colon + 1])))
        return false;
    const std::string scheme = Str(address.substr(0, colon).c_str()).lower().operator const char*();
    return scheme != "http" && scheme != "https";
}

} // namespace

std::time_t ScheduledSites::dueTime(int hour12, int minute, bool pm, std::time_t now)
{
    std::tm today {};
    localtime_r(&now, &today);
    const int hour = hour24(hour12, pm);
    std::time_t due = onCalendar(today, hour, minute, 0);
    if (due < now)
        due = onCalendar(today, hour, minute, 1);
    return due;
}

std::string ScheduledSites::timeText(std::time_t due)
{
    std::tm local {};
    localtime_r(&due, &local);
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d %s", hour, local.tm_min, local.tm_hour < 12 ? "AM" : "PM");
    return text;
}

std::string ScheduledSites::checkAddress(const std::string& address)
{
    if (address.empty())
        return "Enter the address of the site.";
    URL url;
    url.setURL(address.c_str());
    if (hasOtherScheme(address) || !url.isWeb())
        return "Only web pages (http or https addresses) can be scheduled: " + address;
    if (!url.isHtml())
        return "This address does not name an HTML page, so it cannot be explored: " + address;
    return {};
}

std::optional<ScheduledSites::Entry> ScheduledSites::takeDue(std::time_t now)
{
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (entry->due <= now) {
            Entry due = *entry;
            m_entries.erase(entry);
            return due;
        }
    }
    return std::nullopt;
}
