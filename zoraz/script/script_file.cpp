// Reading the head of a robot script file, never more than the caller can hold.
#include "zoraz/script/script_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace zoraz::script {
namespace {

// Lets unique_ptr close the file on every return path.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string Failure(const std::string& path, const char* what, int error)
{
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

}  // namespace

bool ReadScriptFile(const std::string& path, size_t limit, std::string* out, std::string* error)
{
    // Cleared so that an fopen failure which sets no errno is reported as ENOENT, not as an old
    // code.
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        *error = Failure(path, "Cannot open", errno ? errno : ENOENT);
        return false;
    }
    // A limit of 0 reads nothing and gives an empty string.
    std::string bytes(limit, '\0');
    const size_t read = std::fread(bytes.data(), 1, limit, file.get());
    // A short read at end of file is fine. Only the stream's error flag makes it a failure,
    // reported with errno or EIO.
    if (read < limit && std::ferror(file.get())) {
        *error = Failure(path, "Cannot read", errno ? errno : EIO);
        return false;
    }
    // Shrinks the buffer to the bytes actually read. `*out` is written only on success.
    bytes.resize(read);
    *out = std::move(bytes);
    return true;
}

}  // namespace zoraz::script
