/*
 * Splits the status bar's room between address and title.
 */
#include "core/main/StatusShares.h"

#include <algorithm>

int StatusShares::titleWidth(int room, int addressNeeds, int titleNeeds)
{
    room = std::max(room, 0);
    const int half = room / 2;
    // With room 100: address 30 and title 90 give the title 70; address 80 and title 70 give each
    // 50.
    if (addressNeeds + titleNeeds <= room || titleNeeds <= half)
        return titleNeeds;
    if (addressNeeds <= half)
        return room - addressNeeds;
    return half;
}
