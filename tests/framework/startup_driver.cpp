// A small program started the way users start the suite.  After the start-up
// it reports the folders and class word, then takes editor-style command
// lines from standard input: cd/pwd, ls/dir, full <name>, the commands of
// the framework's make, edit and delete routines, and exit <status>, which
// ends the program by std::exit as a library may end it.
#include <cstdlib>
#include <iostream>
#include <string>

#include "framework/program.h"
#include "framework/startup.h"

using namespace suite;

int main(int argc, char** argv) {
    return run_program(argc, argv, [](run_context& ctx) {
        ctx.out() << "input=[" << ctx.dirs.input << "] home=[" << ctx.dirs.home << "] class=["
                  << ctx.symbols.c.classword << "] pointtype=" << ctx.hosti.gnu_pointtype
                  << " pointsize=" << ctx.hostr.gnu_pointsize << '\n';
        while (auto line = ctx.con.read_line()) {
            ctx.set_line(*line, 11);
            const std::string_view w = ctx.word(1);
            if (w == "cd" || w == "pwd") {
                set_directory_name(ctx);
            } else if (w == "ls" || w == "dir") {
                list_directory(ctx);
            } else if (w == "full") {
                ctx.out() << "full=[" << get_full_filename(ctx, ctx.joined(2, ctx.words().nwords)) << "]\n";
            } else if (w == "md") {
                make_directory(ctx);
            } else if (w == "edit") {
                edit_file(ctx);
            } else if (w == "del") {
                delete_file(ctx);
            } else if (w == "exit") {
                std::exit(std::stoi(std::string(ctx.word(2))));
            }
        }
    });
}
