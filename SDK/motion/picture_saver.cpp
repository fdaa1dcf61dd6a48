// The writer thread of the detector's pictures.
#include "SDK/motion/picture_saver.h"

#include <cstring>
#include <filesystem>

#include "platform/clock/local_time.h"
#include "platform/files/free_space.h"
#include "platform/imaging/frame_image.h"
#include "platform/imaging/save_image.h"

namespace zoraz::motion {

bool PictureSaver::ChooseEncoder()
{
    // This must run before Start, which refuses to start while no encoder has been chosen.
    chosen_ = zoraz::motion::ChooseEncoder(zoraz::imaging::ImageEncoders());
    return chosen_.encoder != nullptr;
}

bool PictureSaver::Start(const FrameGeometry& geometry)
{
    // Any earlier writer is joined first, so geometry_ is replaced while no writer thread reads
    // it.
    Stop();
    geometry_ = geometry;
    if (chosen_.encoder == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // quit_ is cleared before the thread exists; otherwise Run would see a stale true and end
        // at once.
        quit_ = false;
    }
    try {
        writer_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    std::lock_guard<std::mutex> guard(lock_);
    // accepting_ turns on only after the thread was created, so Save never queues a frame that no
    // writer will take.
    accepting_ = true;
    return true;
}

void PictureSaver::Stop()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Run leaves only once the queue is empty, so frames already queued are still written
        // before join returns.
        quit_ = true;
        accepting_ = false;
    }
    wake_.notify_all();
    if (writer_.joinable())
        writer_.join();
}

void PictureSaver::SetFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(lock_);
    folder_ = folder;
}

bool PictureSaver::Save(const uint8_t* bytes, size_t size)
{
    std::string folder;
    std::vector<uint8_t> buffer;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!accepting_)
            return false;
        folder = folder_;
    }
    // The free space comes first: a full disk costs one question per frame and no copy.
    std::optional<uint64_t> free = zoraz::files::FreeBytesForUser(folder);
    if (!free || !EnoughSpace(*free, spaceLimit_.load()))
        return false;
    const SYSTEMTIME time = zoraz::clock::NowSystemTime();
    {
        std::lock_guard<std::mutex> guard(lock_);
        // reserved_ counts frames being copied outside the lock, which keeps at most kQueueFrames
        // (4) queued or in copy. For example, 3 queued plus 1 being copied refuses a fifth frame.
        // The frame being written does not count.
        if (queue_.size() + reserved_ >= kQueueFrames) {
            dropped_.fetch_add(1);
            return false;
        }
        ++reserved_;
        if (!spare_.empty()) {
            buffer = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    bool copied = true;
    try {
        // A reused spare usually already has this size; a new vector allocates here, and a failed
        // allocation is counted as a failure, not a drop.
        buffer.resize(geometry_.FrameSize());
    } catch (const std::bad_alloc&) {
        copied = false;
    }
    if (copied) {
        // A sample longer than the frame is cut to FrameSize.
        const size_t n = std::min(size, buffer.size());
        std::memcpy(buffer.data(), bytes, n);
        std::memset(buffer.data() + n, 0, buffer.size() - n);  // a short sample leaves the rest dark
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The slot is released even when the copy failed, or the queue would shrink for good.
        --reserved_;
        if (copied)
            queue_.push_back(Job{std::move(buffer), time, std::move(folder)});
    }
    if (!copied) {
        failed_.fetch_add(1);
        return false;
    }
    wake_.notify_one();
    return true;
}

void PictureSaver::Drain()
{
    std::unique_lock<std::mutex> guard(lock_);
    // The wait also ends once saving has stopped; Run's final notify makes sure it wakes.
    idle_.wait(guard, [this] { return (queue_.empty() && reserved_ == 0 && !writing_) || !accepting_; });
}

void PictureSaver::Run()
{
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return quit_ || !queue_.empty(); });
        // An empty queue with quit_ set ends the loop, so quitting never skips queued jobs.
        if (queue_.empty()) {
            if (quit_)
                break;
            continue;
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // writing_ tells Drain that a job is in flight even though the queue is empty. The lock is
        // released during Write so that Save never waits for an encoder.
        writing_ = true;
        guard.unlock();
        Write(job);
        guard.lock();
        writing_ = false;
        // The buffer goes to spare_ so a later Save can reuse its memory.
        spare_.push_back(std::move(job.bytes));
        if (queue_.empty())
            idle_.notify_all();
    }
    idle_.notify_all();
}

void PictureSaver::Write(const Job& job)
{
    namespace fs = std::filesystem;
    const fs::path day = fs::path(job.folder) / DayFolderName(job.time);
    std::error_code ec;
    // Only the day folder is created. A missing base folder makes the save fail, and the failure
    // is counted.
    fs::create_directory(day, ec);  // there already, or failing: the save says which
    const fs::path file = day / PictureFileName(job.time, chosen_.extension);
    const std::string path = file.string();
    const int stride = static_cast<int>(geometry_.RowLength());
    QImage image = zoraz::imaging::WrapFrame(job.bytes.data(), static_cast<int>(geometry_.width),
                                      static_cast<int>(geometry_.height), stride,
                                      static_cast<int>(geometry_.bitsPerPixel));
    const int quality = chosen_.extension == "png" ? zoraz::imaging::kFastPngQuality : zoraz::imaging::kDefaultQuality;
    // A path of 260 characters or more, or an image that could not be wrapped, counts as failed
    // without trying to save.
    if (path.size() < 260 && !image.isNull() && zoraz::imaging::SaveImage(image, path, *chosen_.encoder, quality, nullptr))
        written_.fetch_add(1);
    else
        failed_.fetch_add(1);
}

}  // namespace zoraz::motion
