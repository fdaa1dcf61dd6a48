// ScriptRunner: the rules of a script run, one line per expiry of the pacing timer.
#include "zoraz/script/script_runner.h"

#include <algorithm>
#include <cstring>

#include "zoraz/script/command_words.h"
#include "zoraz/script/script_file.h"

namespace zoraz::script {
namespace {

// A line starts at a byte from space to 'z'; everything else before it is skipped.
bool StartsLine(unsigned char c) { return c >= 32 && c <= 122; }
// A line runs up to the next byte below space or from 128 up.
bool InLine(unsigned char c) { return c >= 32 && c < 128; }

}  // namespace

int WaitPeriodMs(std::string_view argument, std::string* shown)
{
    const std::string_view digits = argument.substr(0, 3);
    if (shown != nullptr)
        *shown = std::string(digits);
    // Only decimal digits count, and the first other character ends the number: anything else
    // could give a negative or absurd period.
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
    }
    return ((n + 1) / 2) * 200 + 1;
}

ScriptRunner::ScriptRunner(ScriptInterpreter& interpreter, PacingTimer& timer, ScriptView& view)
    : interpreter_(interpreter), timer_(timer), view_(view)
{
    timer_.SetHandler([this] { Step(); });
}

ScriptRunner::~ScriptRunner()
{
    timer_.Stop();
    timer_.SetHandler(nullptr);
}

bool ScriptRunner::ReadFile(const std::string& path, std::string* error)
{
    std::string text;
    if (!ReadScriptFile(path, kScriptBufferSize, &text, error))
        return false;
    SetText(text);
    return true;
}

void ScriptRunner::SetText(std::string_view text)
{
    buffer_.fill(0);
    const size_t size = std::min(text.size(), kScriptBufferSize);
    std::memcpy(buffer_.data(), text.data(), size);
    view_.ShowScriptText(Text());
}

std::string ScriptRunner::Text() const
{
    return std::string(reinterpret_cast<const char*>(buffer_.data()));
}

bool ScriptRunner::Run()
{
    if (buffer_[0] < 32 || buffer_[0] > 127)
        return false;
    timer_.Start(kScriptPacingMs);
    return true;
}

void ScriptRunner::Halt() { timer_.Stop(); }

void ScriptRunner::Step()
{
    timer_.Stop();

    size_t p = position_;
    while (buffer_[p] != 0 && !StartsLine(buffer_[p]))
        ++p;
    if (buffer_[p] == 0) {
        // The text ended without "end". Stopping here keeps the run inside the text; it then
        // ends as "end" would, so the next run starts from the top again.
        Finish(ScriptStop::EndOfText);
        return;
    }
    const size_t start = p;
    while (InLine(buffer_[p]))
        ++p;
    const size_t end = p;
    if (buffer_[p] != 0)
        ++p;  // past the line's end; a zero byte ends the text and is never passed
    position_ = p;

    const std::string_view raw(reinterpret_cast<const char*>(buffer_.data()) + start,
                               std::min(end - start, kScriptLineLimit));
    const std::string_view asTyped = TrimSpaces(raw);
    const std::string line = ToLowerAscii(asTyped);

    if (line == "end") {
        Finish(ScriptStop::End);
        return;
    }

    const size_t space = line.find(' ');
    if (space != std::string::npos && line.compare(0, space, "wait") == 0) {
        std::string shown;
        const int period = WaitPeriodMs(TrimSpaces(std::string_view(line).substr(space + 1)), &shown);
        view_.ShowCommandLine("wait " + shown);
        timer_.Start(period);
        return;
    }

    view_.ShowCommandLine(line);
    // The interpreter gets the line as typed: it folds case itself and keeps file names intact.
    const LONG result = interpreter_.Interpret(asTyped);
    if (result == kScriptSyntaxError) {
        position_ = 0;
        view_.ShowError("\"" + line + "\" " + kCommandErrorMessage);
        view_.RunStopped(ScriptStop::SyntaxError);
    } else if (result == 0) {
        timer_.Start(kScriptPacingMs);
    } else {
        view_.RunStopped(ScriptStop::ReadFailed);
    }
}

void ScriptRunner::Finish(ScriptStop reason)
{
    view_.ShowScriptText(Text());
    position_ = 0;
    if (reason == ScriptStop::End)
        view_.ShowCommandLine("end");
    view_.RunStopped(reason);
}

}  // namespace zoraz::script
