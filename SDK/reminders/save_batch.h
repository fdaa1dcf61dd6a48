// SaveBatch: what one user action changes is written once. While a batch is open on this
// thread, a reminder that changed asks to be saved instead of writing at once; when the
// outermost batch ends, each one that asked writes its settings and data file a single time.
// A property page opens one around its Apply, and every interface method of a reminder opens
// one around its work, so a direct call is on disk by the time it returns.
//
//   {
//       SaveBatch batch;
//       module->SetPrompt(...);   // nothing written yet
//       module->SetRepeats(...);
//   }                             // one write of the settings, one of the data file
#pragma once

#include <functional>

namespace zoraz::reminders {

class SaveBatch {
public:
    SaveBatch();
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

    // Runs `save` when the outermost open batch ends, or at once when none is open. A second
    // request of the same `owner` before then is the same request: it saves once.
    static void Request(const void* owner, std::function<void()> save);

    // Forgets a pending request of `owner` (it saved by other means, or is going away).
    static void Cancel(const void* owner);
};

}  // namespace zoraz::reminders
