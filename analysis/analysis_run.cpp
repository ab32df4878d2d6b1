#include "analysis/analysis_run.h"

#include "framework/free_format.h"
#include "framework/stop.h"

namespace suite {

bool open_and_read_input(run_context& ctx) {
    text_file_reader unit;
    const int status = setup_input_file(ctx, unit);
    if (status != 0) return false;
    return read_input_file(ctx, unit, status) == 0;
}

namespace {

int parameter(run_context& ctx, std::string_view name) {
    const int k = ctx.symbols.search_for_symbol(name);
    if (k == 0) stop_program("The class has no parameter " + std::string(name));
    return k;
}

template <class T>
T number_value(run_context& ctx, std::string_view name, int row, const char* what) {
    const std::string& text = ctx.symbols.value(parameter(ctx, name), row);
    T v{};
    if (!read_free(text, v))
        stop_program(std::string(trim_right(ctx.symbols.prompt_text())) + " The value of " +
                     std::string(name) + " (\"" + std::string(trim_right(text)) + "\") is not " + what +
                     " - nothing was written.");
    return v;
}

}  // namespace

int integer_value(run_context& ctx, std::string_view name, int row) {
    return number_value<int>(ctx, name, row, "an integer");
}

float real_value(run_context& ctx, std::string_view name, int row) {
    return number_value<float>(ctx, name, row, "a real number");
}

void set_value(run_context& ctx, std::string_view name, const std::string& text, int row) {
    ctx.symbols.value(parameter(ctx, name), row) = text;
}

void rewrite_input_file(run_context& ctx, const std::string& appended) {
    input_file_output file = save_files_others(ctx);
    file.stream() << appended;
    if (!file.close(ctx)) stop_program("", error_status);
}

}  // namespace suite
