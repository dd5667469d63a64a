/*
 * Moves bytes between descriptors and memory or the packing library, and reports most failures as
 * texts that are empty on success. Inputs are read in blocks, either into a vector under a size
 * limit or through the fd_reader callback. An output_file goes through open(), write() and
 * commit(), which runs finish() first; a failed write stays recorded and makes the later steps
 * fail. For a regular file the bytes go to a temporary neighbour that commit() renames over the
 * target, and destruction without a commit removes it. Other outputs are written directly, so what
 * they have taken cannot be withdrawn.
 */
#include "kit_io/file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "kit_io/host_io.h"
#include "platform/signals.h"

namespace kit {

namespace {

// The six X's must stay last: create_temporary() makes exactly those characters unique.
constexpr char TEMPORARY_SUFFIX[] = ".partial-XXXXXX";

// The target's name with TEMPORARY_SUFFIX, in the target's directory. A name
// too long for the suffix is shortened first, at a character boundary, so
// that any output name the file system takes gets a temporary name too.
std::string temporary_pattern(const std::string& path) {
    // The host's separators: Windows has two.
    const size_t name_start = path.size() - std::filesystem::path(path).filename().string().size();
    // A bare name has no directory part, so the limit is asked of the current directory.
    const std::string directory = name_start ? path.substr(0, name_start) : ".";
    // sizeof counts the closing NUL, hence the - 1: the suffix takes 15 bytes. Where names may
    // have 255 bytes, 240 are left, and a 250-byte name is cut to 240 or slightly less.
    const size_t room = longest_name(directory.c_str()) - (sizeof TEMPORARY_SUFFIX - 1);
    size_t name_length = path.size() - name_start;
    if (name_length > room) {
        name_length = room;
        // Not inside a UTF-8 sequence: back off over continuation bytes.
        while (name_length > 0 && (static_cast<unsigned char>(path[name_start + name_length]) & 0xC0) == 0x80)
            --name_length;
    }
    return path.substr(0, name_start + name_length) + TEMPORARY_SUFFIX;
}

}  // namespace

std::string describe_errno(int error_number) {
    return describe_error(std::error_code(error_number, std::generic_category()));
}

// The first letter is lowered because the text usually follows a prefix such as "cannot open: ".
// The cast to unsigned char matters: tolower() is undefined for negative values other than EOF.
std::string describe_error(const std::error_code& error) {
    std::string text = error.message();
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

int open_input(const std::string& path, std::string& error) {
    struct stat st {};
    if (path == "-") {
        // Closed, its number would go to the next file opened: the output.
        if (fstat(STDIN_FILENO, &st) != 0) {
            error = "cannot read: " + describe_errno(errno);
            return -1;
        }
        return STDIN_FILENO;
    }
    int fd = open_for_reading(path.c_str());
    if (fd < 0) {
        error = "cannot open: " + describe_errno(errno);
        return -1;
    }
    // A directory can be opened for reading on POSIX systems and would fail only at the first
    // read, so it is refused here. When fstat() itself fails, the descriptor is still returned.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        error = "is a directory";
        return -1;
    }
    return fd;
}

void close_input(int fd) {
    // Leaves standard input open for the rest of the program, and ignores the -1 of a failed open.
    if (fd > STDIN_FILENO) ::close(fd);
}

namespace {

// Reads up to max_bytes; more is an error unless only the start is wanted.
std::string read_input(const std::string& path, size_t max_bytes, bool start_only,
                       std::vector<uint8_t>& out) {
    out.clear();
    std::string error;
    const int fd = open_input(path, error);
    if (fd < 0) return error;
    uint8_t buffer[IO_BLOCK_BYTES];
    for (;;) {
        // With start_only the request shrinks to what is still wanted: for 100000 bytes the full
        // reads are 65536, then 34464, then 0 ends the loop. Otherwise a full block is asked for,
        // so that a byte past the limit is noticed.
        const size_t wanted = start_only ? std::min(sizeof buffer, max_bytes - out.size()) : sizeof buffer;
        if (wanted == 0) break;
        ssize_t n = ::read(fd, buffer, wanted);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot read: " + describe_errno(errno);
            break;
        }
        if (n == 0) break;
        // Tested before the insert, so out never outgrows max_bytes. A file of exactly max_bytes
        // passes, as the next read gives 0.
        if (out.size() + static_cast<size_t>(n) > max_bytes) {
            error = "larger than " + std::to_string(max_bytes) + " bytes";
            break;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    close_input(fd);
    // A caller never sees part of a file after an error.
    if (!error.empty()) out.clear();
    return error;
}

}  // namespace

std::string read_up_to(int fd, size_t max_bytes, std::vector<uint8_t>& out) {
    uint8_t buffer[IO_BLOCK_BYTES];
    // Also keeps the subtraction below from wrapping when out already holds more than max_bytes.
    // Unlike read_input(), a failure here leaves the bytes read so far in out.
    while (out.size() < max_bytes) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, max_bytes - out.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            return "cannot read: " + describe_errno(errno);
        }
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return "";
}

std::string read_file(const std::string& path, size_t max_bytes, std::vector<uint8_t>& out) {
    return read_input(path, max_bytes, false, out);
}

std::string read_file_start(const std::string& path, size_t max_bytes, std::vector<uint8_t>& out) {
    return read_input(path, max_bytes, true, out);
}

int output_descriptor(const std::string& path) {
    if (path == "-") return STDOUT_FILENO;
    std::string end;
    int descriptor = -1;
    // Links that cannot be followed count as no descriptor; open() follows them again and reports
    // the error.
    return follow_links(path, end, &descriptor) ? descriptor : -1;
}

std::string descriptor_problem_text(int fd) {
    switch (descriptor_problem(fd)) {
        case 0:
            return "";
        case EBADF:
            return "cannot write: descriptor " + std::to_string(fd) + " is closed";
        default:
            return "cannot write: descriptor " + std::to_string(fd) + " is not open for writing";
    }
}

bool same_file(const std::string& a, const std::string& b) {
    if (a == "-" || b == "-") return false;
    // Not by device and inode numbers: Windows has no inode numbers.
    std::error_code error;
    // The error is dropped on purpose: a path that is missing or cannot be examined gives false.
    return std::filesystem::equivalent(a, b, error);
}

output_file::~output_file() {
    if (!committed_) discard();
}

std::string output_file::open(const std::string& path) {
    target_ = path;
    std::string end = path;
    int descriptor = path == "-" ? STDOUT_FILENO : -1;
    if (descriptor < 0 && !follow_links(path, end, &descriptor))
        return "cannot open: " + describe_errno(errno);
    // Written through, as "-" is: what it leads to is the caller's, never
    // replaced (/dev/stdout, replaced, would become a file of its own).
    if (descriptor >= 0) {
        // owns_fd_ stays false on this route, so neither finish() nor discard() closes the
        // caller's descriptor.
        if (std::string problem = descriptor_problem_text(descriptor); !problem.empty()) return problem;
        fd_ = descriptor;
        return "";
    }
    struct stat st {};
    const bool replacing = stat(path.c_str(), &st) == 0;
    if (replacing && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return "is a directory";
        // temporary_ stays empty here, which tells commit() that there is nothing to rename.
        fd_ = open_for_writing(path.c_str());
        if (fd_ < 0) {
            if (errno == ENXIO && S_ISFIFO(st.st_mode)) return "cannot open: no process reads the FIFO";
            return "cannot open: " + describe_errno(errno);
        }
        owns_fd_ = true;
        return "";
    }
    // A link stays a link: the file it leads to is the one replaced, by a
    // file made in that file's own directory.
    if (replacing) {
        struct stat at_end {};
        // The name found must still lead to the very file that path opens, by device and inode;
        // otherwise the rename would create or replace some other file.
        if (stat(end.c_str(), &at_end) != 0 || at_end.st_dev != st.st_dev || at_end.st_ino != st.st_ino)
            return "cannot replace: the file this link leads to has no name to replace it by";
    }
    target_ = end;
    std::string pattern = temporary_pattern(end);
    // Ctrl+C or a kill while the file is written removes it, as a failure would.
    hold_ending_signals();
    // The signals are held from before the file exists until its name is registered; one arriving
    // in between would leave the file behind.
    fd_ = create_temporary(pattern, replacing ? end.c_str() : nullptr);
    // Saved at once, since releasing the signals may change errno before the message is made.
    const int create_error = errno;
    if (fd_ >= 0) {
        // Known by its name before anything can fail (a move takes no
        // memory), so that discard() always removes it.
        owns_fd_ = true;
        temporary_ = std::move(pattern);
        remove_on_ending_signal(temporary_.c_str());
    }
    release_ending_signals();
    if (fd_ < 0) return "cannot create: " + describe_errno(create_error);
    return "";
}

bool output_file::write(std::span<const uint8_t> bytes) {
    if (error_ != 0 || fd_ < 0) return false;
    // Gathered bytes go out first, which keeps the order. With 65000 gathered, 1000 more would
    // make 66000, over 65536, so the block is flushed and the 1000 start a new one.
    if (block_used_ + bytes.size() > IO_BLOCK_BYTES && !flush()) return false;
    if (bytes.size() >= IO_BLOCK_BYTES) return write_through(bytes);
    if (!block_) block_ = std::make_unique<uint8_t[]>(IO_BLOCK_BYTES);
    std::memcpy(block_.get() + block_used_, bytes.data(), bytes.size());
    block_used_ += bytes.size();
    return true;
}

bool output_file::flush() {
    const std::size_t n = block_used_;
    // Emptied before the write, so a block that failed is not sent again by a later flush.
    block_used_ = 0;
    return n == 0 || write_through({block_.get(), n});
}

bool output_file::write_through(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        // write() may take only part of the bytes; the loop goes on with the rest.
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
}

std::string output_file::finish() {
    if (finished_) return "";
    if (fd_ < 0) return error_ != 0 ? "cannot write: " + describe_errno(error_) : "not open";
    // The result can be ignored because a failure is kept in error_, tested next.
    if (error_ == 0) flush();
    if (error_ != 0) return "cannot write: " + describe_errno(error_);
    if (owns_fd_) {
        int fd = fd_;
        // Given up before close(), so that discard() does not close the same number twice.
        fd_ = -1;
        owns_fd_ = false;
        // Some file systems report a failed write only at close, so this must succeed before
        // commit() replaces the target.
        if (::close(fd) != 0) {
            error_ = errno;
            discard();
            return "cannot write: " + describe_errno(error_);
        }
    }
    finished_ = true;
    return "";
}

std::string output_file::commit() {
    if (std::string error = finish(); !error.empty()) return error;
    if (!temporary_.empty()) {
        if (!replace_file(temporary_.c_str(), target_.c_str())) {
            // discard() closes and unlinks, which may overwrite errno.
            int e = errno;
            discard();
            return "cannot create: " + describe_errno(e);
        }
        // The name now belongs to no file of ours; left set, a later discard() would try to unlink
        // it.
        temporary_.clear();
        remove_on_ending_signal(nullptr);
    }
    committed_ = true;
    return "";
}

void output_file::discard() {
    if (owns_fd_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
    owns_fd_ = false;
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        remove_on_ending_signal(nullptr);
    }
    committed_ = true;  // nothing left to clean up
}

std::string write_whole_file(const std::string& path, std::span<const uint8_t> bytes) {
    output_file out;
    if (std::string error = out.open(path); !error.empty()) return error;
    // Returning early is enough to clean up: the destructor of out discards the temporary file.
    if (!out.write(bytes)) return "cannot write: " + out.error_text();
    return out.commit();
}

// On entry *count is the room in buffer, on return the bytes put there. A new block is read only
// when the last one is used up, and not after an error.
uint16_t fd_reader::read(void* context, uint8_t* buffer, uint16_t* count) {
    auto* self = static_cast<fd_reader*>(context);
    if (self->next == self->end && self->error == 0) {
        if (!self->block) self->block = std::make_unique<uint8_t[]>(IO_BLOCK_BYTES);
        self->next = self->end = 0;
        for (;;) {
            ssize_t n = ::read(self->fd, self->block.get(), IO_BLOCK_BYTES);
            if (n < 0 && errno == EINTR) continue;
            // end stays 0, so the library is handed 0 bytes as at a normal end; only error tells
            // the two apart.
            if (n < 0) self->error = errno;
            if (n > 0) self->end = static_cast<std::size_t>(n);
            break;
        }
        if (self->end != 0) {
            self->taken += self->end;
            if (self->told) self->told(self->told_context, self->taken);
        }
    }
    // A short block (a pipe hands over little at a time) is served as it
    // is: only 0 ends the input.
    const auto got = static_cast<uint16_t>(std::min<std::size_t>(*count, self->end - self->next));
    if (got != 0) std::memcpy(buffer, self->block.get() + self->next, got);
    self->next += got;
    self->bytes += got;
    *count = got;
    return got;
}

bool file_writer::write(void* context, const uint8_t* buffer, uint16_t count) {
    auto* self = static_cast<file_writer*>(context);
    if (!self->file->write(std::span<const uint8_t>(buffer, count))) return false;
    // Counts bytes accepted by the output file, some of which may still wait in its block.
    self->bytes += count;
    return true;
}

}  // namespace kit
