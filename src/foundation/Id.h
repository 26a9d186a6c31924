#pragma once

class Str;

// Id: an integer identifier; 0 means that none is set. generate() hands out
// the next value of the process-wide counter _lastId (the first is 1). The
// counter is a plain increment: callers generate from one thread at a time.
class Id {
public:
    Id()
        : m_value(0)
    {
    }
    Id(int v)
        : m_value(v)
    {
    }
    Id(const Id& o) = default;
    Id& operator=(const Id& o) = default;

    void generate();
    void format(Str& out) const; // decimal text of the value

    int match(const Id& o) const { return m_value == o.m_value ? 1 : 0; }
    int match(int v) const { return m_value == v ? 1 : 0; }
    // 1 when the value equals the text's leading integer (as Str converts it).
    int match(const Str& s) const;
    int match(const char* s) const;

    int isBefore(const Id& o) const { return m_value < o.m_value ? 1 : 0; }
    int isAfter(const Id& o) const { return m_value > o.m_value ? 1 : 0; }
    int isNull() const { return m_value == 0 ? 1 : 0; }
    operator int() const { return m_value; }

    static int _lastId; // the last value generated, 0 at start

private:
    int m_value;
};
