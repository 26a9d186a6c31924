#pragma once

// The wake-up of the idle loop. Worker threads (fetch agents, parsing
// threads) call notify() when they finish something the loop must collect;
// the loop, when a step found nothing to do, waits until such a notice or a
// time-out instead of polling. The notice carries no result: the loop's next
// step collects it. Notices are counted until a wait consumes them, so one
// sent between a step and the following wait is not lost.
namespace WorkSignal {

// Safe from any thread and from a signal handler.
void notify();

// Waits up to `timeoutMs` milliseconds (negative: without limit) for a
// notice and consumes all pending ones. Returns 1 when a notice arrived,
// 0 on time-out.
int wait(int timeoutMs);

// The descriptor that becomes readable when a notice is pending (for event
// loops that watch descriptors); -1 when none could be made.
int descriptor();

} // namespace WorkSignal
