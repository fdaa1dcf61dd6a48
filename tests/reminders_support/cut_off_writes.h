// Running a reminder's shutdown in a child process that counts its file replacements, or that
// dies at one step of one of them, for the tests of writes cut off part-way.
#pragma once

#include <unistd.h>

#include <functional>

#include "platform/files/durable_file.h"
#include "tests/reminders_support/file_utils.h"

namespace remindertest {

// How many file replacements `act` starts, run in a child process.
inline int CountReplacementsInChild(const std::function<void()>& act)
{
    return RunInChild([&] {
        int started = 0;
        ScopedDurableStepHook count([&](DurableStep s) {
            started += s == DurableStep::CreateTemp;
            return 0;
        });
        act();
        return started;
    });
}

// Runs `act` in a child process that dies with exit code 42, with no cleanup of any kind, just
// before `step` of its `replacement`-th file replacement; the child's exit code.
inline int DieInChildAt(int replacement, DurableStep step, const std::function<void()>& act)
{
    return RunInChild([&] {
        int started = 0;
        ScopedDurableStepHook crash([&](DurableStep s) {
            started += s == DurableStep::CreateTemp;
            if (started == replacement && s == step)
                ::_exit(42);
            return 0;
        });
        act();
        return 0;
    });
}

}  // namespace remindertest
