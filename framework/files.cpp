#include "framework/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace suite {

bool text_file_reader::open(const std::string& path) {
    in_.close();
    in_.clear();
    in_.open(path, std::ios::in | std::ios::binary);
    return in_.is_open();
}

std::optional<std::string> text_file_reader::next_line() {
    std::string line;
    if (!in_.is_open() || !std::getline(in_, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void text_file_reader::rewind() {
    in_.clear();
    in_.seekg(0);
}

namespace {
mode_t current_umask() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}
}  // namespace

safe_file_writer::safe_file_writer(std::string target) : target_(std::move(target)) {
    std::string pattern = target_ + ".tmpXXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    fd_ = ::mkstemp(buf.data());
    if (fd_ < 0) return;
    temp_ = buf.data();
    // A new file gets the permissions any newly created file would get; a
    // replaced file keeps its own.
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        ::fchmod(fd_, st.st_mode & 07777);
    } else {
        ::fchmod(fd_, 0666 & ~current_umask());
    }
    out_.open(temp_, std::ios::out | std::ios::trunc | std::ios::binary);
    ok_open_ = out_.is_open();
}

safe_file_writer::~safe_file_writer() {
    if (!done_) abandon();
}

bool safe_file_writer::commit() { return finish() && publish(); }

bool safe_file_writer::finish() {
    if (finished_) return !done_;
    if (done_ || !ok_open_) {
        abandon();
        return false;
    }
    out_.flush();
    bool ok = static_cast<bool>(out_);
    out_.close();
    ok = ok && !out_.fail();
    if (ok && fd_ >= 0) ok = ::fsync(fd_) == 0;
    if (fd_ >= 0) {
        if (::close(fd_) != 0) ok = false;
        fd_ = -1;
    }
    if (!ok) {
        abandon();
        return false;
    }
    finished_ = true;
    return true;
}

bool safe_file_writer::publish() {
    if (done_ || !finished_) {
        abandon();
        return false;
    }
    const bool ok = std::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok) std::remove(temp_.c_str());
    done_ = true;
    return ok;
}

void safe_file_writer::abandon() {
    if (done_) return;
    if (out_.is_open()) out_.close();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) std::remove(temp_.c_str());
    done_ = true;
}

namespace {

// A second name for the file now at `target`, so that it can be put back.
// Empty when the target does not exist; nothing when no name could be made.
std::optional<std::string> keep_old_file(const std::string& target) {
    if (!file_exists(target)) return std::string{};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string pattern = target + ".oldXXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        const int fd = ::mkstemp(buf.data());
        if (fd < 0) return std::nullopt;
        ::close(fd);
        ::unlink(buf.data());
        if (::link(target.c_str(), buf.data()) == 0) return std::string(buf.data());
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

bool commit_together(const std::vector<safe_file_writer*>& files) {
    auto drop_all = [&files] {
        for (auto* f : files) f->abandon();
    };
    for (auto* f : files) {
        if (!f->finish()) {
            drop_all();
            return false;
        }
    }
    std::vector<std::string> kept;
    auto remove_kept = [&kept] {
        for (const auto& k : kept) {
            if (!k.empty()) ::unlink(k.c_str());
        }
    };
    for (auto* f : files) {
        auto k = keep_old_file(f->target());
        if (!k) {
            remove_kept();
            drop_all();
            return false;
        }
        kept.push_back(std::move(*k));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i]->publish()) continue;
        for (std::size_t j = 0; j < i; ++j) {
            const std::string& target = files[j]->target();
            if (kept[j].empty()) {
                ::unlink(target.c_str());
            } else {
                std::rename(kept[j].c_str(), target.c_str());
                kept[j].clear();
            }
        }
        remove_kept();
        drop_all();
        return false;
    }
    remove_kept();
    return true;
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace suite
