// File errors in one sentence, and reading a file's head with them.
#include "zoraz/app/file_error.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace zoraz::app {
namespace {

// Deleter for the std::unique_ptr in ReadFileHead. The pointer calls it only when it holds a
// stream, so fclose never gets a null pointer.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string FileErrorMessage(int error, const std::string& path)
{
    // Several numbers share one sentence: EISDIR, a folder given as the file, reads as denied
    // access. Any number not listed, 0 included, gets the unknown-error sentence.
    switch (error) {
    case ENOENT: return path + " was not found.";
    case EACCES:
    case EPERM:
    case EISDIR: return "Access to " + path + " was denied.";
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL: return path + " contains an invalid path.";
    case EMFILE:
    case ENFILE: return path + " could not be opened because there are too many open files.";
    case EIO: return "A hardware I/O error was reported while accessing " + path + ".";
    default: return "An unknown error occurred while accessing " + path + ".";
    }
}

bool ReadFileHead(const std::string& path, size_t limit, std::string* out, std::string* message)
{
    // errno is cleared so that a value left over from an earlier call is not reported. An empty
    // path skips fopen and is reported as not found.
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(path.empty() ? nullptr : std::fopen(path.c_str(), "rb"));
    if (!file) {
        *message = FileErrorMessage(path.empty() ? ENOENT : errno, path);
        return false;
    }
    std::string bytes(limit, '\0');
    errno = 0;
    const size_t read = std::fread(bytes.data(), 1, limit, file.get());
    // A short read is a failure only when ferror says so. Reaching the end of a smaller file is
    // not: a limit of 4096 on a 100-byte file reads 100, and the resize below trims the string to
    // 100 bytes.
    if (read < limit && std::ferror(file.get())) {
        *message = FileErrorMessage(errno != 0 ? errno : EIO, path);
        return false;
    }
    bytes.resize(read);
    *out = std::move(bytes);
    return true;
}

}  // namespace zoraz::app
