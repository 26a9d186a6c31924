#pragma once

// Hooks for tests of the page cache: they replace what would otherwise make a
// test wait for real time.

// Replaces the monotonic millisecond clock that spaces idle saves (CacheIdle);
// null restores the system clock. Either way the next idle call is not held
// back by an earlier one.
void CacheSetIdleClock(long long (*nowMs)());

// Sets the mutex waits of ordinary calls and of CacheEnd in milliseconds; a
// negative value restores the default (3000 and 9000 ms).
void CacheSetLockTimeouts(int callMs, int endMs);
