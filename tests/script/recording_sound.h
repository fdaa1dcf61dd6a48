// RecordingSound: a SoundOutput that records what the script asked it to play.
#pragma once

#include <string>
#include <vector>

#include "zoraz/script/sound_output.h"

namespace zoraz::test {

// Every request succeeds; a waiting play is recorded with a "ToEnd" name, so tests can tell the
// two apart.
class RecordingSound final : public script::SoundOutput {
public:
    std::vector<std::string> calls;

    bool PlayFile(const std::string& path, bool wait) override
    {
        calls.push_back((wait ? "PlayFileToEnd(" : "PlayFile(") + path + ")");
        return true;
    }
    bool PlayMemory(const void* data, size_t size, bool wait) override
    {
        // The played bytes are copied into the record as text, so `data` must hold `size` readable
        // bytes; for example, three bytes "abc" played without waiting record "PlayMemory(abc)".
        calls.push_back((wait ? "PlayMemoryToEnd(" : "PlayMemory(") +
                        std::string(static_cast<const char*>(data), size) + ")");
        return true;
    }
    void StopAll() override { calls.push_back("StopAll()"); }
};

}  // namespace zoraz::test
