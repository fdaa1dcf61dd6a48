// Preallocation of the capture file and the copy of a recording to the user's file.
#include "platform/media/capture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/media/media_types.h"

namespace zoraz::media {
namespace {

inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
// Each copy step moves at most 4 MiB (4 << 20 bytes).
constexpr size_t kBlock = 4 << 20;

// Closes a descriptor when it goes out of scope.
struct Fd {
    // A value of -1 means there is nothing to close; code that closes a descriptor by hand resets
    // it to -1 to avoid a second close.
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Reads a little-endian 32-bit value. The top byte is widened before shifting, so it never shifts
// into the sign bit of an int.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// Gives the parent folder for the final folder fsync: "a/b" gives "a", "/b" gives "/", and "b"
// gives ".".
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

HRESULT PreallocateFile(const std::string& path, unsigned long long bytes)
{
    Fd file;
    // O_CREAT without O_TRUNC keeps any existing content.
    file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file.fd < 0)
        return HResultFromErrno(errno);
    // With zero bytes, the file is only created and nothing is reserved.
    if (bytes == 0)
        return S_OK;
    // posix_fallocate returns its error number rather than setting errno.
    int error = ::posix_fallocate(file.fd, 0, static_cast<off_t>(bytes));
    return error == 0 ? S_OK : HResultFromErrno(error);
}

HRESULT RecordingLength(const std::string& path, unsigned long long* length)
{
    *length = 0;
    Fd file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0)
        return HResultFromErrno(errno);
    struct stat st {};
    if (fstat(file.fd, &st) != 0)
        return HResultFromErrno(errno);
    unsigned long long size = static_cast<unsigned long long>(st.st_size);
    unsigned long long offset = 0;
    bool first = true;
    // An AVI is "RIFF" size "AVI " ..., continued (large files) by "RIFF" size "AVIX" chunks.
    while (offset + 12 <= size) {
        unsigned char header[12];
        if (::pread(file.fd, header, sizeof header, static_cast<off_t>(offset)) != sizeof header)
            break;
        const char* form = first ? "AVI " : "AVIX";
        if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, form, 4) != 0)
            break;
        // A chunk spans its 8-byte header plus its size field, padded to an even count. For
        // example, a size of 1001 takes 8 + 1001 + 1 = 1010 bytes.
        unsigned long long chunk = 8ull + Le32(header + 4) + (Le32(header + 4) & 1);
        // A size below 4 cannot hold the form type. A chunk running past the end of the file stops
        // the walk, so only complete chunks are counted.
        if (Le32(header + 4) < 4 || offset + chunk > size)
            break;
        offset += chunk;
        first = false;
    }
    // The flag is still set only when no valid "AVI " chunk was found at offset 0.
    if (first)
        return VFW_E_INVALID_FILE_FORMAT;
    *length = offset;
    return S_OK;
}

HRESULT CopyRecording(const std::string& from, const std::string& to,
                      const std::function<bool(int)>& progress, const WriteFn& write)
{
    // A target that is empty or ends in a slash names no file.
    if (to.empty() || to.back() == '/')
        return E_INVALIDARG;
    unsigned long long length = 0;
    HRESULT hr = RecordingLength(from, &length);
    if (FAILED(hr))
        return hr;
    Fd source;
    source.fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source.fd < 0)
        return HResultFromErrno(errno);

    struct stat existing {};
    // A directory at the target is refused before any temporary file is created.
    if (::stat(to.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        return E_INVALIDARG;
    // mkstemp replaces the six X's with a unique suffix. The temporary file sits in the target's
    // own folder, so the rename stays within one file system.
    std::string temporary = to + ".XXXXXX";
    Fd target;
    target.fd = ::mkstemp(temporary.data());
    if (target.fd < 0)
        return HResultFromErrno(errno);
    ::fchmod(target.fd, 0644);

    // Removes the temporary file and passes the result through, so the target is never touched on
    // failure.
    auto fail = [&](HRESULT result) {
        ::unlink(temporary.c_str());
        return result;
    };
    std::vector<char> block;
    unsigned long long done = 0;
    int reported = -1;
    // The kernel copies between the files itself where it can (no pass through this process);
    // a file system that cannot, or a test's writer, takes the read-and-write path.
    bool inKernel = !write;
    while (done < length) {
        size_t want = static_cast<size_t>(std::min<unsigned long long>(kBlock, length - done));
        ssize_t got = -1;
        if (inKernel) {
            off_t from = static_cast<off_t>(done);
            // The source offset is given explicitly, while the target's own file offset advances,
            // so the data lands in order.
            got = ::copy_file_range(source.fd, &from, target.fd, nullptr, want, 0);
            if (got < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                inKernel = false;
                // Retries the same block on the other path, with done unchanged.
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            // A count of zero before the length is reached means the source shrank; it is reported
            // as an invalid format.
            if (got <= 0)
                return fail(got < 0 ? HResultFromErrno(errno) : VFW_E_INVALID_FILE_FORMAT);
        } else {
            block.resize(kBlock);
            got = ::pread(source.fd, block.data(), want, static_cast<off_t>(done));
            if (got <= 0)
                return fail(got < 0 ? HResultFromErrno(errno) : VFW_E_INVALID_FILE_FORMAT);
            // Short writes loop until the block is written. A write that returns 0 is reported as
            // a full disk.
            for (ssize_t written = 0; written < got;) {
                ssize_t n = write ? write(target.fd, block.data() + written, static_cast<size_t>(got - written))
                                  : ::write(target.fd, block.data() + written, static_cast<size_t>(got - written));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return fail(n < 0 ? HResultFromErrno(errno) : HRESULT_DISK_FULL);
                written += n;
            }
        }
        done += static_cast<unsigned long long>(got);
        // For example, with a 10 MiB recording, the first 4 MiB block gives 40. The callback fires
        // only when the whole percent changes, so at most once per value from 0 to 100.
        int percent = static_cast<int>(done * 100 / length);
        if (percent != reported) {
            reported = percent;
            if (progress && !progress(percent))
                return fail(E_ABORT);
        }
    }
    // The data is flushed before the rename, so the new name never points at unwritten data.
    if (::fsync(target.fd) != 0)
        return fail(HResultFromErrno(errno));
    // The descriptor is reset whether or not close succeeded, so Fd's destructor does not close it
    // again.
    if (::close(target.fd) != 0) {
        target.fd = -1;
        return fail(HResultFromErrno(errno));
    }
    target.fd = -1;
    if (::rename(temporary.c_str(), to.c_str()) != 0)
        return fail(HResultFromErrno(errno));
    // Syncing the folder makes the rename itself durable. A failure here is ignored, because the
    // copy is already in place.
    Fd folder;
    folder.fd = ::open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd >= 0)
        ::fsync(folder.fd);
    return S_OK;
}

}  // namespace zoraz::media
