/*
 * Starts programs with fork and execve, with one pipe feeding standard input and another
 * collecting standard output and standard error together, and supplies the file helpers that tests
 * use around such runs. run_child builds argv and the environment, forks, lets start_child set up
 * the child, then runs a poll loop that writes the input and reads the output. The loop ends the
 * run at a cue, at a time limit or at end of output. The public run_program variants only choose
 * its file-size limit, stop and settings, while the undo_failure helpers give the refusals,
 * message and files a test expects.
 */
#include "tests/support/run_program.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR must be defined"
#endif

namespace suite::testing {

std::string program_path(const std::string& name) { return std::string(SUITE_BIN_DIR) + "/" + name; }
std::string driver_path(const std::string& name) { return std::string(SUITE_TESTBIN_DIR) + "/" + name; }

namespace {

// This process's environment with `added` ("NAME=value") put in, each
// replacing a variable of its name.
std::vector<std::string> environment_with(const std::vector<std::string>& added) {
    std::vector<std::string> all;
    // A name is what comes before the first '='. Added entries go after the kept ones, so added
    // {"LANG=C"} drops an inherited "LANG=en" and puts "LANG=C" last.
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        if (std::none_of(added.begin(), added.end(), [name](const std::string& a) {
                return std::string_view(a).substr(0, a.find('=')) == name;
            }))
            all.emplace_back(entry);
    }
    all.insert(all.end(), added.begin(), added.end());
    return all;
}

// When and how a run is stopped: after its output holds `cue` (its standard
// input kept open until then) it gets `signal`.
struct stop_at {
    std::string cue;
    int signal = 0;
    std::vector<std::string>* names = nullptr;  // the names in the folder at the cue
};

// The child's side of a run: its own standard streams and folder, every
// signal at its default disposition but those the settings ignore, and none
// blocked (a disposition the test inherited, such as an ignored SIGPIPE or
// SIGXFSZ, would pass on to the program), no core file (one would land among the files a test compares),
// the file-size limit when one is given, and the settings' standard output
// and file-creation mask.  `argv` and `envp` are made before the fork.
[[noreturn]] void start_child(const std::string& program, char* const* argv, char* const* envp,
                              const std::filesystem::path& cwd, int in_fd, int out_fd, std::size_t limit,
                              const run_settings& settings) {
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    dup2(out_fd, 2);
    // dup2 onto its own number does nothing, which would leave pipe2's close-on-exec flag on 0 to
    // 2, so the flag is cleared here.
    for (int fd = 0; fd <= 2; ++fd) fcntl(fd, F_SETFD, 0);
    if (settings.standard_output) {
        // Standard error still goes to the pipe; a file that cannot be opened ends the child with
        // 127, as a failed execve does.
        const int fd = open(settings.standard_output->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || dup2(fd, 1) < 0) _exit(127);
    }
    // run_child ignores SIGPIPE in the test process, and ignored dispositions and the signal mask
    // both survive fork and execve; SIGKILL and SIGSTOP cannot be changed.
    for (int s = 1; s < NSIG; ++s) {
        if (s != SIGKILL && s != SIGSTOP) signal(s, SIG_DFL);
    }
    for (const int s : settings.ignored_signals) signal(s, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit no_core{0, 0};
    if (setrlimit(RLIMIT_CORE, &no_core) != 0) _exit(127);
    // A limit of 0 means none; writing past a limit raises SIGXFSZ, which at its default
    // disposition gives status 128 + SIGXFSZ.
    if (limit > 0) {
        const rlimit lim{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(127);
    }
    // chdir comes before execve, so a relative `program` is looked up from `cwd`.
    if (chdir(cwd.c_str()) != 0) _exit(127);
    if (settings.umask) umask(*settings.umask);
    execve(program.c_str(), argv, envp);
    // _exit, not exit: the child must not run the test process's exit handlers or flush stream
    // buffers it copied at fork.
    _exit(127);
}

run_result run_child(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                     const std::filesystem::path& cwd, std::size_t limit, const stop_at* stop,
                     const run_settings& settings) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> environment = environment_with(settings.environment);
    std::vector<char*> envp;
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int in_pipe[2], out_pipe[2];
    // Close-on-exec keeps these ends out of the program apart from its 0 to 2, so closing the
    // parent's write end gives it end of input.
    if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // Ignored for the rest of the test process: a write to a program that closed its input then
    // fails with EPIPE instead of killing the test.
    signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) start_child(program, argv.data(), envp.data(), cwd, in_pipe[0], out_pipe[1], limit, settings);
    close(in_pipe[0]);
    close(out_pipe[1]);
    // Non-blocking so a full input pipe never stalls the loop while the program waits for its
    // output to be read.
    fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
    run_result r;
    std::size_t sent = 0;
    bool in_open = true;
    bool stopped = stop == nullptr;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::seconds(settings.seconds.value_or(0));
    bool killed = false;  // at the time limit
    // With no input and no cue, the program gets end of input at once.
    if (input.empty() && stopped) {
        close(in_pipe[1]);
        in_open = false;
    }
    for (;;) {
        pollfd fds[2];
        int n = 0;
        fds[n++] = {out_pipe[0], POLLIN, 0};
        const bool writing = in_open && sent < input.size();
        if (writing) fds[n++] = {in_pipe[1], POLLOUT, 0};
        // A run waiting for its stop that never comes is ended after a minute,
        // and a run past its time limit at once.
        int wait_ms = stopped ? -1 : 60000;
        if (settings.seconds && !killed) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
            const int left_ms = static_cast<int>(std::max<decltype(left)>(left, 0));
            wait_ms = wait_ms < 0 ? left_ms : std::min(wait_ms, left_ms);
        }
        const int ready = poll(fds, static_cast<nfds_t>(n), wait_ms);
        if (ready < 0) {
            // Any other poll error ends collecting; the child is still waited for below.
            if (errno == EINTR) continue;
            break;
        }
        // Past the deadline, or after a minute without the cue, the child gets SIGKILL, and
        // marking the run stopped leaves the loop waiting for end of output.
        if (ready == 0) {
            const bool late = settings.seconds && !killed && clock::now() >= deadline;
            if (!late && stopped) continue;
            killed = killed || late;
            kill(pid, SIGKILL);
            stopped = true;
            continue;
        }
        // POLLERR or POLLHUP means the program closed its input; the write then fails, and the
        // rest of the input is given up.
        if (writing && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t w = write(in_pipe[1], input.data() + sent, input.size() - sent);
            if (w > 0) sent += static_cast<std::size_t>(w);
            if (w < 0 && errno != EAGAIN) sent = input.size();
            // With a cue pending, input stays open after the last byte until the cue.
            if (sent >= input.size() && stopped) {
                close(in_pipe[1]);
                in_open = false;
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buf[65536];
            const ssize_t got = read(out_pipe[0], buf, sizeof buf);
            // 0 is end of output: every holder of the write end, including any process left
            // holding it, has closed it.
            if (got <= 0) break;
            r.output.append(buf, static_cast<std::size_t>(got));
        }
        // The whole output is searched each time, so a cue split between two reads is still found.
        if (!stopped && r.output.find(stop->cue) != std::string::npos) {
            // The names are taken before the signal, so they show the folder as it was at the cue.
            if (stop->names) *stop->names = names_in(cwd);
            kill(pid, stop->signal);
            stopped = true;
            if (in_open && sent >= input.size()) {
                close(in_pipe[1]);
                in_open = false;
            }
        }
    }
    if (in_open) close(in_pipe[1]);
    close(out_pipe[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    // Exit 3 gives 3, and death by SIGKILL (9) gives 137.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

}  // namespace

run_settings preloading(const std::string& library) {
    const char* kept = std::getenv("ASAN_OPTIONS");
    // An ASAN_OPTIONS already set is kept in front: "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0".
    const std::string asan = kept ? std::string(kept) + ":" : std::string();
    run_settings s;
    s.environment = {"LD_PRELOAD=" + driver_path(library), "ASAN_OPTIONS=" + asan + "verify_asan_link_order=0"};
    return s;
}

run_settings refusing_renames(const std::string& renames, const std::string& unlinks) {
    run_settings s = preloading("librefuse_rename.so");
    s.environment.push_back("REFUSE_RENAME=" + renames);
    s.environment.push_back("REFUSE_UNLINK=" + unlinks);
    return s;
}

run_settings child_signal_ignored() {
    run_settings s;
    s.ignored_signals = {SIGCHLD};
    return s;
}

run_result run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& input, const std::filesystem::path& cwd, const run_settings& settings) {
    // A limit of 0 sets no file-size limit, and with no stop the input closes once sent.
    return run_child(program, args, input, cwd, 0, nullptr, settings);
}

run_result run_program_limited(std::size_t bytes, const std::string& program, const std::vector<std::string>& args,
                               const std::string& input, const std::filesystem::path& cwd,
                               const run_settings& settings) {
    return run_child(program, args, input, cwd, bytes, nullptr, settings);
}

run_result run_program_stopped(const std::string& program, const std::vector<std::string>& args,
                               const std::string& input, const std::filesystem::path& cwd, const std::string& cue,
                               int signal, std::vector<std::string>* names_at_cue) {
    const stop_at stop{cue, signal, names_at_cue};
    // Stopped runs use default settings: no time limit, umask or environment changes.
    return run_child(program, args, input, cwd, 0, &stop, {});
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> folder_files(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = e.path().lexically_relative(folder).string();
        // Both checks follow symbolic links, so a link to a folder is listed but not entered, and
        // a dangling link, device or pipe is left out.
        if (e.is_directory()) {
            files[name + "/"] = "";
        } else if (e.is_regular_file()) {
            files[name] = read_file(e.path());
        }
    }
    return files;
}

temp_folder::temp_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "suite-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

temp_folder::~temp_folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void write_file(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits at '\n' and drops the separators: "a\n\nb" gives {"a", "", "b"}, "a\n" gives {"a"}, and
// "" gives none.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t p = 0;
    while (p < text.size()) {
        const auto nl = text.find('\n', p);
        if (nl == std::string::npos) {
            out.push_back(text.substr(p));
            break;
        }
        out.push_back(text.substr(p, nl - p));
        p = nl + 1;
    }
    return out;
}

std::string unix_hostcmds() {
    return "system_ls           ls -1\n"
           "system_cd           cd\n"
           "system_termination   /\n"
           "system_join          &&\n"
           "system_gnu           gnuplot\n"
           "system_jmol          jmol\n"
           "system_binaries      /usr/local/bin\n"
           "system_pgout         /png\n"
           "system_quotes        \"\n";
}

std::string kept_name(const std::map<std::string, std::string>& files, const std::string& name) {
    for (const auto& [file, text] : files) {
        // Takes the first match in name order; "box.ato.oldAb12Cd" matches for name "box.ato".
        if (file.starts_with(name + ".old")) return file;
    }
    return "";
}

std::string undo_failure::left(const std::string& folder, const std::string& kept) const {
    if (old_file)
        return "the old file " + folder + first + " could not be put back (Input/output error): it is kept as " +
               folder + kept;
    return "the new file " + folder + first + " could not be removed (Input/output error)";
}

std::map<std::string, std::string> undo_failure::files_left(const std::map<std::string, std::string>& before,
                                                             const std::string& first_text,
                                                             const std::string& kept) const {
    auto files = before;
    files[first] = first_text;
    if (old_file) files[kept] = before.at(first);
    return files;
}

std::vector<undo_failure> undo_failures(const std::string& first, const std::string& failing) {
    // The first case refuses renames whose names hold `failing` or ".old"; the second refuses the
    // rename of `failing` and the removal of `first`.
    return {{"an old file not put back", true, failing + ":.old", "", first},
            {"a new file not removed", false, failing, first, first}};
}

}  // namespace suite::testing
