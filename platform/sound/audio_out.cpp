// Numbered capture files under ZORAZ_AUDIO_OUT.
#include "platform/sound/audio_out.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zoraz::sound {
namespace {

constexpr int kMaxNumber = 999999;

// "0042.wav" or ".0042.wav.part" -> 42; anything else -> 0.
int NumberOf(const char* name)
{
    const char* p = name;
    if (*p == '.')
        ++p;
    int value = 0;
    int digits = 0;
    // At most 7 digits are taken; fewer than 4 count as no number, so "12.wav" gives 0.
    while (*p >= '0' && *p <= '9' && digits < 7) {
        value = value * 10 + (*p - '0');
        ++p;
        ++digits;
    }
    if (digits < 4)
        return 0;
    bool hidden = name[0] == '.';
    // A hidden name counts only with ".wav.part" after its digits and a plain one only with
    // ".wav", so ".0042.wav" gives 0.
    if (hidden ? std::strcmp(p, ".wav.part") == 0 : std::strcmp(p, ".wav") == 0)
        return value;
    return 0;
}

int HighestNumber(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return -1;
    int highest = 0;
    // Reserved parts count as used too, so a number being written by another process is not handed
    // out again.
    while (dirent* entry = readdir(dir)) {
        int n = NumberOf(entry->d_name);
        if (n > highest)
            highest = n;
    }
    closedir(dir);
    return highest;
}

std::string NameFor(int number, bool part)
{
    char name[32];
    std::snprintf(name, sizeof name, part ? ".%04d.wav.part" : "%04d.wav", number);
    return name;
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

std::string Describe(const std::string& what, const std::string& path, int error)
{
    return what + " " + path + ": " + std::strerror(error);
}

}  // namespace

std::optional<std::string> AudioOutFolder()
{
    const char* folder = std::getenv("ZORAZ_AUDIO_OUT");
    if (folder == nullptr || *folder == '\0')
        return std::nullopt;
    std::string path = folder;
    // Trailing slashes are removed so joined paths have one separator, but "/" alone is kept:
    // "/tmp/out//" becomes "/tmp/out".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool ReserveCaptureFile(const std::string& folder, CaptureFile* file, std::string* error)
{
    // Numbers follow the order in which sounds start, also across threads of this process.
    static std::mutex lock;
    // The static mutex serialises threads of this process only; other processes are kept apart by
    // the exclusive create below.
    std::lock_guard<std::mutex> guard(lock);
    int number = HighestNumber(folder);
    if (number < 0) {
        if (error)
            *error = Describe("cannot open the audio capture folder", folder, errno);
        return false;
    }
    // Counting starts above the highest number seen, so gaps below it are never reused: with
    // 0003.wav present the first try is .0004.wav.part.
    while (++number <= kMaxNumber) {
        std::string part = folder + "/" + NameFor(number, true);
        std::string final = folder + "/" + NameFor(number, false);
        // O_EXCL makes the create fail with EEXIST when the part already exists, which claims the
        // number atomically between processes.
        int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;  // another process holds this number
            if (error)
                *error = Describe("cannot create", part, errno);
            return false;
        }
        // The part is left empty; the reservation is only the file's existence, and the writer
        // opens it again by path.
        close(fd);
        // Another process may have published this number between our scan and our claim.
        if (Exists(final)) {
            unlink(part.c_str());
            continue;
        }
        file->finalPath = final;
        file->partPath = part;
        return true;
    }
    if (error)
        *error = "the audio capture folder " + folder + " has no free number left";
    return false;
}

long long FinishWaveHeader(const CaptureFile& file)
{
    int fd = open(file.partPath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    auto le32 = [](const unsigned char* p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    auto put32 = [fd](off_t at, uint64_t value) {
        unsigned char b[4];
        // RIFF sizes are 32 bits, so a larger size is clamped to 0xFFFFFFFF rather than wrapped.
        uint32_t v = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<unsigned char>(v >> (8 * i));
        return pwrite(fd, b, 4, at) == 4;
    };
    long long result = -1;
    struct stat st {};
    unsigned char riff[12];
    // Only a file starting with "RIFF", four size bytes and "WAVE" is walked; anything else gives
    // -1.
    if (fstat(fd, &st) == 0 && pread(fd, riff, 12, 0) == 12 && std::memcmp(riff, "RIFF", 4) == 0 &&
        std::memcmp(riff + 8, "WAVE", 4) == 0) {
        const off_t size = st.st_size;
        off_t at = 12;
        unsigned char chunk[8];
        while (at + 8 <= size && pread(fd, chunk, 8, at) == 8) {
            const off_t body = at + 8;
            if (std::memcmp(chunk, "data", 4) == 0) {
                // Only a size claiming more than is there is a placeholder: chunks may follow
                // the data (tags), and a true size stays as it is.
                const uint64_t present = static_cast<uint64_t>(size - body);
                uint64_t declared = le32(chunk + 4);
                if (declared > present) {
                    // Example: a 1044-byte file whose data chunk header sits at 36 has 1000 bytes
                    // present; a declared 0xFFFFFFFF becomes 1000, and the RIFF size at offset 4
                    // becomes 1036.
                    put32(at + 4, present);
                    put32(4, static_cast<uint64_t>(size - 8));
                    declared = present;
                }
                result = static_cast<long long>(declared);
                break;
            }
            // Chunk bodies of odd size are followed by one pad byte, so a 7-byte chunk at 12 moves
            // the walk to 12 + 8 + 7 + 1 = 28.
            at = body + le32(chunk + 4) + (le32(chunk + 4) & 1);
        }
    }
    close(fd);
    return result;
}

bool PublishCapture(const CaptureFile& file, std::string* error)
{
    int fd = open(file.partPath.c_str(), O_RDONLY | O_CLOEXEC);
    // The data is forced to disk before the name appears, so a crash never leaves a published name
    // over unwritten data.
    if (fd < 0 || fsync(fd) != 0) {
        int cause = errno;
        if (fd >= 0)
            close(fd);
        if (error)
            *error = Describe("cannot flush", file.partPath, cause);
        unlink(file.partPath.c_str());
        return false;
    }
    close(fd);
    // link() refuses to replace an existing file, unlike rename().
    if (link(file.partPath.c_str(), file.finalPath.c_str()) != 0) {
        if (error)
            *error = Describe("cannot publish", file.finalPath, errno);
        unlink(file.partPath.c_str());
        return false;
    }
    unlink(file.partPath.c_str());
    // A path whose only slash is the leading one, such as "/0001.wav", yields an empty folder,
    // which is opened as "/".
    std::string folder = file.finalPath.substr(0, file.finalPath.rfind('/'));
    int dir = open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        // Syncing the folder makes the new name and the removal of the part durable, not only the
        // file's contents.
        fsync(dir);
        close(dir);
    }
    return true;
}

void DiscardCapture(const CaptureFile& file)
{
    // Only the part is removed; a file that was already published keeps its final name.
    unlink(file.partPath.c_str());
}

}  // namespace zoraz::sound
