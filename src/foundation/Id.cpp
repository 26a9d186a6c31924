/*
 * Defines the process-wide counter and the Id methods that go through Str's int conversion.
 */
#include "foundation/Id.h"

#include "foundation/Str.h"

int Id::_lastId = 0;

void Id::generate()
{
    m_value = ++_lastId;
}

void Id::format(Str& out) const
{
    out = m_value;
}

int Id::match(const Str& s) const
{
    return m_value == static_cast<int>(s) ? 1 : 0;
}

int Id::match(const char* s) const
{
    return match(Str(s));
}
