// Playback pipelines: a source (file, memory image or PCM fed while playing), decoding, and the
// sound card or a WAV capture file; a watcher thread per sound ends it cleanly.
#include "platform/sound/playback.h"

#include <gst/app/gstappsrc.h>

#include <chrono>
#include <cstring>

namespace zoraz::sound {
namespace {

using Clock = std::chrono::steady_clock;

// A playing sound whose position has not moved for this long, with all its input given, is
// declared stuck (a sound device that never takes data), so no wait can hang for ever.
constexpr auto kStallLimit = std::chrono::seconds(15);
// After a stop, a capture gets this long to write out what it has.
constexpr auto kStopGrace = std::chrono::seconds(3);
// How long each bus poll in WatchBus waits for a message. The stop deadline and the stall check
// after it therefore run about five times a second, even when no message arrives.
constexpr GstClockTime kPollInterval = 200 * GST_MSECOND;
// Name of the application message that Stop posts. WatchBus acts only on application messages with
// this name and passes over any others.
constexpr const char* kStopMessage = "zoraz-sound-stop";

// Builds the head of the gst_parse_launch description, with the first element always named "src"
// so Build can find it. File and Memory input go through decodebin, which finds the format. Pcm
// input is an appsrc in time format that gets raw caps in Build, so it needs no decoder.
std::string SourcePart(Playback::Source source)
{
    switch (source) {
    case Playback::Source::File:
        return "filesrc name=src ! decodebin ! ";
    case Playback::Source::Memory:
        return "appsrc name=src ! decodebin ! ";
    case Playback::Source::Pcm:
        return "appsrc name=src format=time ! ";
    }
    return {};
}

// Builds the tail of the description. Without capture, the audio is converted and resampled for
// the default output. With capture, it ends in wavenc and a filesink named "out". Decoded File and
// Memory audio is first forced to S16LE so the WAV is 16-bit, while Pcm input already arrives as
// S16LE.
std::string SinkPart(Playback::Source source, bool capturing)
{
    if (!capturing)
        return "audioconvert ! audioresample ! autoaudiosink";
    if (source == Playback::Source::Pcm)
        return "wavenc ! filesink name=out";
    return "audioconvert ! audio/x-raw,format=S16LE ! wavenc ! filesink name=out";
}

// Both the GError and the debug string go into owning handles, so both are released on return.
// Only the error's message text is kept, and a fixed text is used when the message carries no
// error.
std::string ErrorText(GstMessage* message)
{
    GError* raw = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &raw, &debug);
    ErrorPtr error(raw);
    CharsPtr details(debug);
    return error ? error->message : "sound output failed";
}

// The first error the pipeline posted, if any, without waiting.
std::string PendingError(GstBus* bus)
{
    // Pops only an error message that is already queued, and never waits. Other queued messages
    // stay on the bus for WatchBus. When no error is there, a generic text is returned.
    MessagePtr message(gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR));
    return message ? ErrorText(message.get()) : std::string("sound output cannot start");
}

}  // namespace

// The statics are initialised once, and thread-safely by the language. gst_init_check therefore
// runs only on the first call, and every later call reports that same outcome and failure message.
bool EnsureGstreamer(std::string* error)
{
    static GError* failure = nullptr;
    static bool ok = [] { return gst_init_check(nullptr, nullptr, &failure) != FALSE; }();
    if (!ok && error)
        *error = std::string("GStreamer cannot start: ") + (failure ? failure->message : "unknown error");
    return ok;
}

// Build runs before the watcher thread exists, so a failed build returns null with no thread to
// join. The thread captures a raw pointer, not the shared_ptr, so it never keeps the playback
// alive itself; the destructor joins it.
std::shared_ptr<Playback> Playback::Start(Request request, std::string* error)
{
    if (!EnsureGstreamer(error))
        return nullptr;
    std::shared_ptr<Playback> playback(new Playback());
    if (!playback->Build(request, error))
        return nullptr;
    playback->watcher_ = std::thread([p = playback.get()] { p->WatchBus(); });
    return playback;
}

// The capture file is reserved before the description is built, because capturing_ decides which
// sink SinkPart returns. Every failure after that goes through fail, which undoes both the
// pipeline state and the reserved file.
bool Playback::Build(const Request& request, std::string* error)
{
    source_ = request.source;
    rate_ = request.rate;
    channels_ = request.channels;
    if (std::optional<std::string> folder = AudioOutFolder()) {
        if (!ReserveCaptureFile(*folder, &capture_, error))
            return false;
        capturing_ = true;
    }
    // Always returns false, so each failure path can end with return fail(...).
    auto fail = [&](const std::string& text) {
        if (error)
            *error = text;
        if (pipeline_)
            gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
        if (capturing_)
            DiscardCapture(capture_);
        return false;
    };

    std::string description = SourcePart(source_) + SinkPart(source_, capturing_);
    GError* raw = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &raw);
    ErrorPtr parseError(raw);
    // gst_parse_launch can hand back a pipeline together with an error. Both cases count as
    // failure, and any pipeline returned is unreferenced first.
    if (pipeline == nullptr || parseError) {
        if (pipeline)
            gst_object_unref(pipeline);
        return fail(std::string("sound output cannot be built: ") +
                    (parseError ? parseError->message : "unknown error"));
    }
    if (g_object_is_floating(pipeline))
        gst_object_ref_sink(pipeline);  // own the reference the parser handed out
    pipeline_.reset(pipeline);
    bus_.reset(gst_element_get_bus(pipeline_.get()));

    // The lookup's reference is released when src goes out of scope at the end of Build. appsrc_
    // stays usable because the pipeline holds the element.
    ElementPtr src(gst_bin_get_by_name(GST_BIN(pipeline_.get()), "src"));
    if (capturing_) {
        ElementPtr out(gst_bin_get_by_name(GST_BIN(pipeline_.get()), "out"));
        g_object_set(out.get(), "location", capture_.partPath.c_str(), nullptr);
    }
    switch (source_) {
    case Source::File:
        g_object_set(src.get(), "location", request.path.c_str(), nullptr);
        break;
    case Source::Memory: {
        appsrc_ = src.get();
        // The whole image is copied into one buffer, and the appsrc is told the total byte size.
        // End of stream follows at once, so a Memory sound's input counts as complete from the
        // start, and the stall check in WatchBus applies to it immediately.
        GstBuffer* buffer = gst_buffer_new_memdup(request.bytes.data(), request.bytes.size());
        g_object_set(appsrc_, "size", static_cast<gint64>(request.bytes.size()), nullptr);
        gst_app_src_push_buffer(GST_APP_SRC(appsrc_), buffer);
        gst_app_src_end_of_stream(GST_APP_SRC(appsrc_));
        inputEnded_ = true;
        break;
    }
    case Source::Pcm: {
        appsrc_ = src.get();
        // These caps must match what Push sends: interleaved 16-bit little-endian samples at rate_
        // and channels_.
        GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout",
                                            G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, rate_,
                                            "channels", G_TYPE_INT, channels_, nullptr);
        // Speech arrives faster than it plays: queue it all rather than refuse or drop any.
        g_object_set(appsrc_, "caps", caps, "max-bytes", static_cast<guint64>(1) << 32, nullptr);
        gst_caps_unref(caps);
        break;
    }
    }
    // A file has nothing pushed into it, so its input is complete at once. Pcm input ends only
    // through EndInput or a capture stop.
    if (source_ == Source::File)
        inputEnded_ = true;

    // When setting the pipeline playing fails, the error text comes from whatever error the
    // pipeline already posted on its bus.
    if (gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return fail(PendingError(bus_.get()));
    return true;
}

// Stop posts the stop message, so WatchBus calls Finish and returns, and the join can complete.
// The pipeline is set to NULL only after the watcher has ended.
Playback::~Playback()
{
    Stop();
    if (watcher_.joinable())
        watcher_.join();
    if (pipeline_)
        gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
}

// count is in samples across all channels, and integer division drops a trailing partial frame.
// For example, count 5 with 2 channels gives 2 frames, 4 samples and 8 bytes, while count 1 in
// stereo gives 0 frames and returns true without pushing. Each buffer's PTS is the frames pushed
// before it divided by the rate: at 22050 Hz, after 22050 frames, the next buffer starts at 1 s.
bool Playback::Push(const int16_t* samples, size_t count)
{
    if (appsrc_ == nullptr || source_ != Source::Pcm || Stopped() || Done())
        return false;
    size_t frames = count / static_cast<size_t>(channels_);
    if (frames == 0)
        return true;
    // The lock keeps the PTS computation, the framesPushed_ update and the push together. It also
    // orders them against the end-of-stream calls in EndInput and WatchBus.
    std::lock_guard<std::mutex> guard(pushLock_);
    size_t bytes = frames * static_cast<size_t>(channels_) * sizeof(int16_t);
    GstBuffer* buffer = gst_buffer_new_memdup(samples, bytes);
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(framesPushed_, GST_SECOND, rate_);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(frames, GST_SECOND, rate_);
    framesPushed_ += frames;
    return gst_app_src_push_buffer(GST_APP_SRC(appsrc_), buffer) == GST_FLOW_OK;
}

// The exchange sends end of stream once only, whether EndInput or the capture stop in WatchBus
// gets there first. For File and Memory sources this does nothing.
void Playback::EndInput()
{
    if (appsrc_ == nullptr || source_ != Source::Pcm)
        return;
    std::lock_guard<std::mutex> guard(pushLock_);
    if (!inputEnded_.exchange(true))
        gst_app_src_end_of_stream(GST_APP_SRC(appsrc_));
}

// Waits until Finish sets done_. A stop passes an empty error to Finish, so Wait reports failure
// for a stopped sound only when publishing its capture failed.
bool Playback::Wait(std::string* error)
{
    std::unique_lock<std::mutex> guard(lock_);
    doneChanged_.wait(guard, [this] { return done_; });
    if (failed_ && error)
        *error = error_;
    return !failed_;
}

// The exchange lets only the first call post the message; WatchBus does the actual stopping, so
// Stop returns at once. When bus_ was never set, only the flag changes.
void Playback::Stop()
{
    if (stopRequested_.exchange(true))
        return;
    if (bus_) {
        gst_bus_post(bus_.get(), gst_message_new_application(GST_OBJECT(pipeline_.get()),
                                                             gst_structure_new_empty(kStopMessage)));
    }
}

bool Playback::Done() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return done_;
}

// Each branch that ends the sound calls Finish and then returns, so the thread ends right after
// the outcome is published. Between messages, the loop checks the stop grace period and the stall
// rule.
void Playback::WatchBus()
{
    const auto types = static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_APPLICATION);
    gint64 lastPosition = -1;
    Clock::time_point lastProgress = Clock::now();
    Clock::time_point stopDeadline{};
    bool ending = false;  // end-of-stream sent because of a stop
    for (;;) {
        MessagePtr message(gst_bus_timed_pop_filtered(bus_.get(), kPollInterval, types));
        if (message) {
            switch (GST_MESSAGE_TYPE(message.get())) {
            // Reached both when the sound played to its end and when a capture stop flushed in
            // time.
            case GST_MESSAGE_EOS:
                Finish(true, {});
                return;
            case GST_MESSAGE_ERROR:
                if (ending) {  // a stop cut the capture short; keep nothing half-made
                    Finish(false, {});
                    return;
                }
                Finish(false, ErrorText(message.get()));
                return;
            case GST_MESSAGE_APPLICATION:
                if (!gst_message_has_name(message.get(), kStopMessage))
                    break;
                // A stop without capture has nothing to write out, so the sound ends at once.
                if (!capturing_) {
                    Finish(false, {});
                    return;
                }
                // Let the capture write out what it has: end the stream at its source.
                ending = true;
                stopDeadline = Clock::now() + kStopGrace;
                // Pcm input is ended at the appsrc under pushLock_, with the same exchange as
                // EndInput, so end of stream is sent only once. The other sources get an
                // end-of-stream event sent to the whole pipeline.
                if (source_ == Source::Pcm) {
                    std::lock_guard<std::mutex> guard(pushLock_);
                    if (!inputEnded_.exchange(true))
                        gst_app_src_end_of_stream(GST_APP_SRC(appsrc_));
                } else {
                    gst_element_send_event(pipeline_.get(), gst_event_new_eos());
                }
                break;
            default:
                break;
            }
        }
        Clock::time_point now = Clock::now();
        // If the flushed end of stream has not arrived within kStopGrace (3 s), Finish(false)
        // discards the capture.
        if (ending && now > stopDeadline) {
            Finish(false, {});
            return;
        }
        // A failed position query counts as -1. The progress time restarts whenever the position
        // changes, or while input is still open, so a Pcm stream waiting for more Push calls never
        // counts as stalled. Once input has ended, a position stuck at, say, 2.0 s for more than
        // 15 s ends the sound with the stall error.
        gint64 position = -1;
        if (!gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &position))
            position = -1;
        if (position != lastPosition || !inputEnded_) {
            lastPosition = position;
            lastProgress = now;
        } else if (now - lastProgress > kStallLimit) {
            Finish(false, "the sound output stopped taking sound");
            return;
        }
    }
}

// The pipeline is stopped before the capture is touched. dataBytes is -1 unless the sound reached
// its end. A capture is published when it holds data, or when it is empty but was played to its
// end without a stop. Otherwise it is discarded, and that counts as an error only when the header
// could not be finished.
void Playback::Finish(bool reachedEnd, const std::string& error)
{
    gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
    std::string failure = error;
    if (capturing_) {
        const long long dataBytes = reachedEnd ? FinishWaveHeader(capture_) : -1;
        // A sound stopped before any of it was played leaves nothing to hear.
        if (dataBytes > 0 || (dataBytes == 0 && !Stopped())) {
            std::string publishError;
            if (!PublishCapture(capture_, &publishError) && failure.empty())
                failure = publishError;
        } else {
            DiscardCapture(capture_);
            if (dataBytes < 0 && reachedEnd && failure.empty())
                failure = "the sound capture was not written";
        }
    }
    // done_, failed_ and error_ are set together under lock_, so Wait never sees a half-written
    // outcome.
    std::lock_guard<std::mutex> guard(lock_);
    done_ = true;
    failed_ = !failure.empty();
    error_ = failure;
    doneChanged_.notify_all();
}

}  // namespace zoraz::sound
