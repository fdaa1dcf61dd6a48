// RecordingView: a ScriptView that records what a run shows, one string per call.
#pragma once

#include <string>
#include <vector>

#include "zoraz/script/script_runner.h"

namespace zoraz::test {

// Text for each ScriptStop value, used in the "stopped:" entries; "?" covers any value outside the
// four listed.
inline const char* StopName(script::ScriptStop reason)
{
    switch (reason) {
    case script::ScriptStop::End:
        return "End";
    case script::ScriptStop::EndOfText:
        return "EndOfText";
    case script::ScriptStop::SyntaxError:
        return "SyntaxError";
    case script::ScriptStop::ReadFailed:
        return "ReadFailed";
    }
    return "?";
}

// Everything shown goes into one ordered list with a kind prefix, so tests can check the order
// across kinds; stops keeps only the reasons.
class RecordingView final : public script::ScriptView {
public:
    void ShowCommandLine(const std::string& text) override { shown.push_back("line:" + text); }
    // Only the marker "text" goes into the list; the text itself is kept in scriptText, which each
    // call overwrites.
    void ShowScriptText(const std::string& text) override
    {
        shown.push_back("text");
        scriptText = text;
    }
    void ShowError(const std::string& message) override { shown.push_back("error:" + message); }
    void RunStopped(script::ScriptStop reason) override
    {
        shown.push_back(std::string("stopped:") + StopName(reason));
        stops.push_back(reason);
    }

    std::vector<std::string> shown;
    std::vector<script::ScriptStop> stops;
    std::string scriptText;
};

}  // namespace zoraz::test
