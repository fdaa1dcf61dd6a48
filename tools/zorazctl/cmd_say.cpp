// zorazctl say "TEXT": speaks through the text-to-speech module and waits until it is done.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "framework/com_object.h"
#include "interfaces/event_names.h"
#include "interfaces/kernel.h"
#include "interfaces/speech.h"
#include "platform/com/connection.h"
#include "platform/com/utf.h"
#include "tools/zorazctl/command.h"
#include "tools/zorazctl/exit_codes.h"
#include "tools/zorazctl/session.h"

namespace zorazctl {
namespace {

constexpr const char* kHelp =
    "Usage: zorazctl say [--timeout SECONDS] TEXT\n"
    "\n"
    "Loads the text-to-speech module and speaks TEXT with its saved voice, rate and volume,\n"
    "then waits until the speech has finished (at most --timeout seconds, default 120).\n"
    "With ZORAZ_AUDIO_OUT set, the speech is written to a WAV file in that folder instead.\n";

constexpr Option kOptions[] = {
    {"timeout", "SECONDS", "--timeout needs a number of seconds"},
};

// Watches the speech module's "TTS.Say" end notices: the last one says nothing is left.
class SpeechWatcher final : public zoraz::ComObject<SpeechWatcher, IZorazEventSink> {
public:
    // endId is the end-notice id that GetEventId hands out for "TTS.Say".
    explicit SpeechWatcher(LONG endId) : endId_(endId) {}
    HRESULT OnEvent(LONG id, LONG param) override
    {
        // done is only ever set, never cleared; RunSay polls it between event batches.
        if (id == endId_ && param == 0)
            done = true;
        return S_OK;
    }
    bool done = false;

private:
    // The destructor is private, so instances are made with Make and live as long as a ComPtr or
    // the connection point holds a reference.
    ~SpeechWatcher() override = default;

    LONG endId_;
};

}  // namespace

int RunSay(const Arguments& args)
{
    // The default timeout is 120 seconds, kept in milliseconds as ParseSeconds returns it.
    int timeoutMs = 120'000;
    if (args.Has("timeout") && !ParseSeconds(args.Value("timeout"), &timeoutMs))
        return UsageError("say", "--timeout needs a number of seconds");
    const std::vector<std::string>& words = args.Positional();
    // An empty text is refused as well as a wrong number of arguments.
    if (words.size() != 1 || words.front().empty())
        return UsageError("say", "give the text to speak as one argument");

    KernelSession session;
    if (int code = session.LoadModule(CLSID_TextToSpeech, "The text-to-speech module"); code != kExitOk)
        return code;
    ComPtr<IZorazSpeech> speech;
    // The result is not checked here; a null speech pointer is caught by the test below.
    session.Kernel()->FindModuleInterface(IID_IZorazSpeech, speech.PutVoid());
    LONG id = 0, endId = 0;
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    // The checks short-circuit in order, so container is only used once QueryInterface has filled
    // it.
    if (!speech || FAILED(session.Kernel()->GetEventId(kEventTTSSay, &id, &endId)) ||
        FAILED(session.Kernel()->QueryInterface(IID_IConnectionPointContainer, container.PutVoid())) ||
        FAILED(container->FindConnectionPoint(IID_IZorazEventSink, point.Put())))
        return Fail(kExitFailed, "The text-to-speech module cannot be watched while it speaks.");

    ComPtr<SpeechWatcher> watcher = SpeechWatcher::Make(endId);
    DWORD cookie = 0;
    // The cookie from Advise is needed to Unadvise the watcher at the end.
    if (!watcher || FAILED(point->Advise(static_cast<IZorazEventSink*>(watcher.Get()), &cookie)))
        return Fail(kExitFailed, "The text-to-speech module cannot be watched while it speaks.");

    int code = kExitOk;
    // Speak takes UTF-16, so the UTF-8 argument is converted first.
    const std::u16string text = zoraz::com::Utf8ToUtf16(words.front());
    if (FAILED(speech->Speak(text.c_str()))) {
        code = Fail(kExitFailed, "The text-to-speech module refused the text.");
    } else {
        QElapsedTimer clock;
        clock.start();
        // Each processEvents call waits at most 50 ms, so the timeout is checked about every 50
        // ms; with --timeout 2 the loop runs roughly 40 times before giving up.
        while (!watcher->done && clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!watcher->done) {
            // On a timeout the speech is stopped, so it does not go on after the command has
            // returned.
            speech->StopSpeaking();
            code = Fail(kExitTimeout, "The speech did not finish in time; it was stopped.");
        }
    }
    // Reached on both the refused and the spoken path, so the watcher is always unhooked once it
    // was advised.
    point->Unadvise(cookie);
    return code;
}

// The subcommand's row in main.cpp's table.
extern const Command kSayCommand;
const Command kSayCommand{"say", "speak a text through the text-to-speech module and wait until it is done",
                          kHelp, kOptions, RunSay};

}  // namespace zorazctl
