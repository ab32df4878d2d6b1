// A small program that writes a set of files the way the analysis programs
// do: "new <name>" in each file named on the command line, through one file
// set, then "written" on standard output; it puts them in place when a line
// comes on standard input.  With "fork" as its first word, a child forked
// after the writing first ends itself by SIGTERM, as the child that finishes
// a PostScript picture may be ended.
#include <cstring>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/files.h"
#include "framework/program.h"
#include "framework/stop.h"

using namespace suite;

int main(int argc, char** argv) {
    return run_plain_program(argc, argv, [](run_context& ctx) {
        const bool fork_first = !ctx.args.empty() && ctx.args.front() == "fork";
        file_set set;
        for (std::size_t k = fork_first ? 1 : 0; k < ctx.args.size(); ++k)
            set.add(ctx.args[k]).stream() << "new " << ctx.args[k] << '\n';
        ctx.out() << "written\n";
        ctx.con.flush();
        if (fork_first) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::raise(SIGTERM);
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ctx.out() << "child " << (WIFSIGNALED(status) ? ::strsignal(WTERMSIG(status)) : "exited") << '\n';
        } else {
            ctx.con.read_line();
        }
        const safe_file_writer* failed = nullptr;
        if (!set.commit(failed)) stop_program("not committed: " + (failed ? failed->error() : std::string()));
        ctx.out() << "committed\n";
    });
}
