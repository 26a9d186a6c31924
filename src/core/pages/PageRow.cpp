#include "core/pages/PageRow.h"

// Characters, not bytes: a UTF-8 title of 70 letters is 70 long.
int PageRow::titleLength() const
{
    int length = 0;
    for (unsigned char c : title)
        length += (c & 0xC0) != 0x80;
    return length;
}
