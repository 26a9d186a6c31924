#pragma once

#include "platform/NameResolver.h"

#include <utility>

// Installs a name resolver for a test's lifetime and puts the previous one
// back; nullptr installs the system's.
class ScopedResolver {
public:
    explicit ScopedResolver(NameResolver::Function resolver)
        : m_previous(NameResolver::install(std::move(resolver)))
    {
    }
    ~ScopedResolver() { NameResolver::install(std::move(m_previous)); }
    ScopedResolver(const ScopedResolver&) = delete;
    ScopedResolver& operator=(const ScopedResolver&) = delete;

private:
    NameResolver::Function m_previous;
};
