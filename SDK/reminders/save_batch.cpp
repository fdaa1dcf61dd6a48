// The open batches and the saves they hold back, per thread (every module runs on the
// apartment thread; another thread never shares its batch).
#include "SDK/reminders/save_batch.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zoraz::reminders {
namespace {

struct Pending {
    const void* owner;
    std::function<void()> save;
};

struct BatchState {
    int depth = 0;
    std::vector<Pending> pending;
};

thread_local BatchState state;

// Runs the held-back saves. A save may change something more (giving a timer back raises
// events whose listeners may call a reminder): the depth stays raised while they run, so such
// changes join the queue and are saved in the same loop instead of inside another save.
void RunPending()
{
    ++state.depth;
    while (!state.pending.empty()) {
        Pending next = std::move(state.pending.front());
        state.pending.erase(state.pending.begin());
        next.save();
    }
    --state.depth;
}

}  // namespace

SaveBatch::SaveBatch()
{
    ++state.depth;
}

SaveBatch::~SaveBatch()
{
    if (--state.depth == 0)
        RunPending();
}

void SaveBatch::Request(const void* owner, std::function<void()> save)
{
    auto same = [owner](const Pending& p) { return p.owner == owner; };
    if (std::none_of(state.pending.begin(), state.pending.end(), same))
        state.pending.push_back({owner, std::move(save)});
    if (state.depth == 0)
        RunPending();
}

void SaveBatch::Cancel(const void* owner)
{
    std::erase_if(state.pending, [owner](const Pending& p) { return p.owner == owner; });
}

}  // namespace zoraz::reminders
