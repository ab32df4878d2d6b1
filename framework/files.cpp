#include "framework/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <streambuf>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "framework/pending_files.h"

namespace suite {

std::string system_error_text(int error_number) { return std::strerror(error_number); }

bool text_file_reader::open(const std::string& path) {
    close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error_ = system_error_text(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        error_ = system_error_text(S_ISDIR(st.st_mode) ? EISDIR : errno);
        ::close(fd);
        return false;
    }
    // One read of the whole file when its size is known (with room to see
    // its end), then on to the end in case it is longer or not a plain file.
    std::size_t capacity = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 65536;
    text_.reset(new char[capacity]);
    size_ = 0;
    for (;;) {
        if (size_ == capacity) {
            std::unique_ptr<char[]> wider(new char[2 * capacity]);
            std::memcpy(wider.get(), text_.get(), size_);
            text_ = std::move(wider);
            capacity *= 2;
        }
        const ssize_t got = ::read(fd, text_.get() + size_, capacity - size_);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            error_ = system_error_text(errno);
            ::close(fd);
            text_.reset();
            size_ = 0;
            return false;
        }
        size_ += static_cast<std::size_t>(got);
    }
    ::close(fd);
    open_ = true;
    return true;
}

std::optional<std::string_view> text_file_reader::next_view() {
    if (!open_ || pos_ >= size_) return std::nullopt;
    const std::string_view rest(text_.get() + pos_, size_ - pos_);
    const std::size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    pos_ = nl == std::string_view::npos ? size_ : pos_ + nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::size_t text_file_reader::line_count() const {
    const std::string_view all(text_.get(), size_);
    std::size_t n = 0;
    for (std::size_t p = all.find('\n'); p != std::string_view::npos; p = all.find('\n', p + 1)) ++n;
    return n + (size_ > 0 && all.back() != '\n' ? 1 : 0);
}

std::optional<std::string> text_file_reader::next_line() {
    auto v = next_view();
    if (!v) return std::nullopt;
    return std::string(*v);
}

void text_file_reader::close() {
    open_ = false;
    pos_ = 0;
    size_ = 0;
    text_.reset();
    error_.clear();
}

// The stream buffer of a safe_file_writer: writes to the temporary file's
// descriptor in large blocks and keeps the error number of a failed write.
class safe_file_writer::fd_buffer : public std::streambuf {
public:
    explicit fd_buffer(int fd) : fd_(fd), buf_(1 << 16) { setp(buf_.data(), buf_.data() + buf_.size()); }
    int error() const { return error_; }
    bool flush_all() { return drain() && error_ == 0; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n > static_cast<std::streamsize>(epptr() - pptr())) {
            // A large piece goes straight to the file after what is buffered.
            if (!drain()) return 0;
            if (n >= static_cast<std::streamsize>(buf_.size())) return put_all(s, static_cast<std::size_t>(n)) ? n : 0;
        }
        std::memcpy(pptr(), s, static_cast<std::size_t>(n));
        pbump(static_cast<int>(n));
        return n;
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool put_all(const char* p, std::size_t n) {
        while (n > 0 && error_ == 0) {
            const ssize_t w = ::write(fd_, p, n);
            if (w < 0) {
                if (errno == EINTR) continue;
                error_ = errno;
                break;
            }
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        return error_ == 0;
    }
    bool drain() {
        const bool ok = put_all(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        setp(buf_.data(), buf_.data() + buf_.size());
        return ok;
    }

    int fd_;
    std::vector<char> buf_;
    int error_ = 0;
};

namespace {

mode_t current_umask() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// The longest name a folder entry holds.
constexpr std::size_t entry_name_max = NAME_MAX;

// A mkstemp pattern for a file beside `target`: the target's name followed by
// `suffix` (XXXXXX, then any ending for mkstemps to keep), the name cut so
// that the whole still fits a folder entry; with `keep_name` false, `suffix`
// alone in the target's folder.
std::vector<char> beside(const std::string& target, std::string_view suffix, bool keep_name = true) {
    const auto slash = target.rfind('/');
    const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t name_length = keep_name ? std::min(target.size() - name_at, entry_name_max - suffix.size()) : 0;
    std::vector<char> buf(target.begin(), target.begin() + static_cast<std::ptrdiff_t>(name_at + name_length));
    buf.insert(buf.end(), suffix.begin(), suffix.end());
    buf.push_back('\0');
    return buf;
}

}  // namespace

safe_file_writer::safe_file_writer(std::string target, std::string_view temp_ending, temp_name naming)
    : target_(std::move(target)), out_(nullptr) {
    std::string suffix = ".tmpXXXXXX";
    suffix += temp_ending;
    std::vector<char> buf = beside(target_, suffix, naming == temp_name::after_target);
    // Made and listed at one stroke, so that an interrupt removes it.
    signals_held hold;
    fd_ = ::mkstemps(buf.data(), static_cast<int>(temp_ending.size()));
    if (fd_ < 0) {
        failed(errno);
        return;
    }
    temp_ = buf.data();
    add_pending_file(temp_);
    buffer_ = std::make_unique<fd_buffer>(fd_);
    out_.rdbuf(buffer_.get());
}

safe_file_writer::~safe_file_writer() {
    if (!done_) abandon();
}

void safe_file_writer::failed(int error_number) {
    if (error_.empty()) error_ = system_error_text(error_number);
}

bool safe_file_writer::prepare() {
    if (prepared_) return true;
    if (done_ || fd_ < 0) {
        if (error_.empty()) error_ = "the file was not opened";
        abandon();
        return false;
    }
    bool ok = buffer_->flush_all() && !out_.bad();
    if (!ok) failed(buffer_->error() != 0 ? buffer_->error() : EIO);
    // What would make the rename fail, or replace what must not be replaced:
    // a name longer than a folder entry holds, a folder in the target's
    // place, a file its owner made read-only.
    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    const auto slash = target_.rfind('/');
    if (ok && target_.size() - (slash == std::string::npos ? 0 : slash + 1) > entry_name_max) {
        failed(ENAMETOOLONG);
        ok = false;
    } else if (ok && exists && S_ISDIR(st.st_mode)) {
        failed(EISDIR);
        ok = false;
    } else if (ok && exists && ::access(target_.c_str(), W_OK) != 0) {
        failed(errno);
        ok = false;
    }
    // A replaced file keeps its own permissions.  A new file gets those any
    // newly created file would get, and so does one that replaces a symbolic
    // link: the link goes, and what it points to is not this file.
    struct stat own {};
    const bool replaces_file = ::lstat(target_.c_str(), &own) == 0 && !S_ISLNK(own.st_mode);
    const mode_t mode = replaces_file ? (own.st_mode & 07777) : (0666 & ~current_umask());
    if (ok && ::fchmod(fd_, mode) != 0) {
        failed(errno);
        ok = false;
    }
    if (ok && ::fsync(fd_) != 0) {
        failed(errno);
        ok = false;
    }
    if (::close(fd_) != 0 && ok) {
        failed(errno);
        ok = false;
    }
    fd_ = -1;
    out_.rdbuf(nullptr);
    if (!ok) {
        abandon();
        return false;
    }
    prepared_ = true;
    return true;
}

bool safe_file_writer::commit() { return prepare() && publish(); }

bool safe_file_writer::publish() {
    if (done_ || !prepared_) {
        if (error_.empty()) error_ = "the file was not prepared";
        abandon();
        return false;
    }
    signals_held hold;
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        failed(errno);
        abandon();
        return false;
    }
    drop_pending_file(temp_);
    done_ = true;
    return true;
}

void safe_file_writer::abandon() {
    if (done_) return;
    out_.rdbuf(nullptr);
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        signals_held hold;
        std::remove(temp_.c_str());
        drop_pending_file(temp_);
    }
    prepared_ = false;
    done_ = true;
}

safe_file_writer& file_set::add(std::string target) {
    files_.push_back(std::make_unique<safe_file_writer>(std::move(target)));
    return *files_.back();
}

bool file_set::commit(const safe_file_writer*& failed, safe_file_writer* last) {
    failed = nullptr;
    std::vector<safe_file_writer*> all;
    all.reserve(files_.size() + 1);
    for (const auto& f : files_) all.push_back(f.get());
    if (last) all.push_back(last);
    if (!commit_together(all, &failed)) return false;
    files_.clear();
    return true;
}

void file_set::abandon() {
    for (const auto& f : files_) f->abandon();
}

namespace {

// A second name for the file now at `target`, so that it can be put back.
// A symbolic link is kept itself, also one that leads nowhere.  Empty when
// the target does not exist; nothing when no name could be made, with the
// system's error number in `error`.
std::optional<std::string> keep_old_file(const std::string& target, int& error) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) return std::string{};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::vector<char> buf = beside(target, ".oldXXXXXX");
        const int fd = ::mkstemp(buf.data());
        if (fd < 0) {
            error = errno;
            return std::nullopt;
        }
        ::close(fd);
        ::unlink(buf.data());
        if (::link(target.c_str(), buf.data()) == 0) return std::string(buf.data());
        error = errno;
        if (error != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

bool commit_together(const std::vector<safe_file_writer*>& files, const safe_file_writer** failed) {
    auto drop_all = [&files] {
        for (auto* f : files) f->abandon();
    };
    auto fail_at = [&](const safe_file_writer* f) {
        if (failed) *failed = f;
        drop_all();
        return false;
    };
    for (auto* f : files) {
        if (!f->prepare()) return fail_at(f);
    }
    // From the first second name made to the last rename an interrupt waits:
    // it can leave neither a second name behind nor a set half replaced.
    signals_held hold;
    std::vector<std::string> kept;
    auto remove_kept = [&kept] {
        for (const auto& k : kept) {
            if (!k.empty()) ::unlink(k.c_str());
        }
    };
    // Only a file renamed before another fails needs its old file back: the
    // last file's is never kept (and a single file needs no second name).
    for (std::size_t i = 0; i + 1 < files.size(); ++i) {
        int error = 0;
        auto k = keep_old_file(files[i]->target(), error);
        if (!k) {
            files[i]->failed(error);
            remove_kept();
            return fail_at(files[i]);
        }
        kept.push_back(std::move(*k));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i]->publish()) continue;
        // What cannot be undone goes with the failure; an old file that
        // cannot be put back stays under its second name.
        std::vector<std::string>& undone = files[i]->not_put_back_;
        for (std::size_t j = 0; j < i; ++j) {
            const std::string& target = files[j]->target();
            if (kept[j].empty()) {
                if (::unlink(target.c_str()) != 0) {
                    const std::string why = system_error_text(errno);
                    undone.push_back("the new file " + target + " could not be removed (" + why + ")");
                }
            } else {
                if (std::rename(kept[j].c_str(), target.c_str()) != 0) {
                    const std::string why = system_error_text(errno);
                    undone.push_back("the old file " + target + " could not be put back (" + why +
                                     "): it is kept as " + kept[j]);
                }
                kept[j].clear();
            }
        }
        remove_kept();
        return fail_at(files[i]);
    }
    remove_kept();
    return true;
}

std::string left_on_disk(const safe_file_writer& failed, std::string_view as_it_was) {
    if (failed.not_put_back().empty()) return std::string(as_it_was);
    std::string text;
    for (const std::string& t : failed.not_put_back()) {
        if (!text.empty()) text += "; ";
        text += t;
    }
    return text;
}

bool write_whole_file(const std::string& path, std::string_view text, std::string* why) {
    safe_file_writer out(path);
    if (out.is_open()) out.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
    const bool ok = out.is_open() && out.commit();
    if (!ok && why) *why = out.error();
    return ok;
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace suite
