/*
 * Keeps one class's parameters in parallel arrays (name, type, description, default, lock) and its
 * values in one flat array of slots: header values, then one block of ncol table values per row,
 * then the trailing values. ireff maps a parameter and row to a slot, and every value access goes
 * through it, so nrows must be current. define_parameters must run first: it sizes the slots and
 * sets nhead, tabend, ntotal and ncol.
 */
#include "framework/symbols.h"

#include <ostream>
#include <stdexcept>

#include "framework/console.h"
#include "framework/free_format.h"
#include "framework/layout.h"
#include "framework/words.h"

namespace suite {

// Header parameters have one slot each, table columns one per row, and trailing ones follow the
// last row. With nhead 3, tabend 5 and nrows 4, parameter 4 in row 3 is slot 4 + 2*2 = 8, and
// trailing parameter 6 is slot 6 + 3*2 = 12 whatever row is given.
int parameter_table::ireff(int k, int row) const {
    if (k <= i.nhead) return k;
    if (k <= i.tabend) return k + (row - 1) * i.ncol;
    return k + (i.nrows - 1) * i.ncol;
}

std::string& parameter_table::value(int k, int row) {
    return c.value.at(static_cast<std::size_t>(ireff(k, row) - 1));
}

const std::string& parameter_table::value(int k, int row) const {
    return c.value.at(static_cast<std::size_t>(ireff(k, row) - 1));
}

int parameter_table::search_for_symbol(std::string_view name, int k) const {
    // Only the first 20 characters of name count, and trailing blanks on either side are ignored.
    const std::string_view wanted = trim_right(name.substr(0, 20));
    if (k >= 1 && k <= i.ntotal && trim_right(c.name[static_cast<std::size_t>(k - 1)]) == wanted)
        return k;
    for (int p = 1; p <= i.ntotal; ++p) {
        if (trim_right(c.name[static_cast<std::size_t>(p - 1)]) == wanted) return p;
    }
    return 0;
}

bool parameter_table::is_file_name(int k) const {
    return k >= 1 && k <= i.ntotal && c.type[static_cast<std::size_t>(k - 1)] == file_name_type;
}

void parameter_table::restore_old_value(int k, int row) {
    // oldvalue is one text shared by all parameters, so this puts back whatever the last change
    // saved; when that is all blanks, parameter k gets its default.
    value(k, row) = trim_blanks(c.oldvalue).empty() ? c.deflt[static_cast<std::size_t>(k - 1)] : c.oldvalue;
}

std::string_view parameter_table::prompt_text() const {
    const auto gt = c.prompt.find('>');
    return gt == std::string::npos ? std::string_view{} : std::string_view(c.prompt).substr(0, gt + 1);
}

std::string_view parameter_table::rowword_text() const {
    const auto b = c.rowword.find(' ');
    return std::string_view(c.rowword).substr(0, b);
}

std::string_view parameter_table::extension_text() const {
    const auto b = c.extension.find(' ');
    return std::string_view(c.extension).substr(0, b);
}

bool parameter_table::change_row_count(console& con) {
    int n = 0;
    if (!read_free(value(i.nhead), n)) return false;
    // A negative count would move the trailing values before the table.
    if (n < 0) {
        con.out() << '\n' << prompt_text() << " ERROR - the number of rows cannot be negative\n";
        return false;
    }
    // In 64 bits: a huge count must not wrap round to one that seems to fit.
    const long long wanted = static_cast<long long>(i.ntotal) + (static_cast<long long>(n) - 1) * i.ncol;
    if (n > i.nrows && wanted > symbol_capacity) {
        con.out() << '\n' << prompt_text() << " ERROR - tried to generate too many symbol values\n";
        return false;
    }
    const int shift = (n - i.nrows) * i.ncol;
    // ireff still uses the old nrows here, so these are the slots the trailing values occupy now.
    const int first_trailing = ireff(i.tabend + 1, 1);  // slot of the first trailing value
    const int last_trailing = ireff(i.ntotal, 1);
    auto& v = c.value;
    // Growing copies from the last trailing slot down, so no value is overwritten before it is
    // moved; shrinking copies from the first one up. With ntotal 7, nhead 3, ncol 2 and rows going
    // from 1 to 3, shift is 4 and slots 6 and 7 move to 10 and 11.
    if (shift > 0) {
        for (int s = last_trailing; s >= first_trailing; --s)
            v[static_cast<std::size_t>(s + shift - 1)] = v[static_cast<std::size_t>(s - 1)];
    } else if (shift < 0) {
        for (int s = first_trailing; s <= last_trailing; ++s)
            v[static_cast<std::size_t>(s + shift - 1)] = v[static_cast<std::size_t>(s - 1)];
    }
    const int old = i.nrows;
    i.nrows = n;
    // Only rows beyond the old count get the column defaults; rows that are kept keep their
    // values, and the slots of dropped rows are not cleared.
    for (int row = old + 1; i.ncol > 0 && row <= n; ++row) {
        for (int k = i.nhead + 1; k <= i.tabend; ++k) value(k, row) = c.deflt[static_cast<std::size_t>(k - 1)];
    }
    return true;
}

void define_parameters(parameter_table& t, console& con, const std::vector<parameter_def>& defs,
                       int nhead, int tabend, bool quiet) {
    if (defs.size() > static_cast<std::size_t>(symbol_capacity))
        throw std::length_error("parameter table holds at most 1146 parameters");
    auto& c = t.c;
    c.name.clear();
    c.type.clear();
    c.description.clear();
    c.deflt.clear();
    t.i.lock.clear();
    for (const auto& d : defs) {
        c.name.push_back(fit(d.name, 11));
        c.type.push_back(d.type);
        c.description.push_back(fit(d.description, 80));
        c.deflt.push_back(fit(d.deflt, text_width));
        t.i.lock.push_back(d.lock);
    }
    t.i.nhead = nhead;
    t.i.tabend = tabend;
    t.i.ntotal = static_cast<int>(defs.size());
    t.i.ncol = tabend - nhead;
    // Every slot is emptied, then the defaults fill slots 1 to ntotal, which is the layout of a
    // table with one row.
    c.value.assign(symbol_capacity, std::string{});
    // Each printed line holds a blank, the parameter number in 3 columns, the name in 11 and the
    // value cut or padded to 30.
    static const record_layout line{"(1x,i3,1x,a11,1x,a30)"};
    for (std::size_t k = 0; k < defs.size(); ++k) {
        c.value[k] = c.deflt[k];
        if (!quiet) con.out() << line(static_cast<int>(k + 1), pad(c.name[k], 11), pad(c.value[k], 30));
    }
    t.i.nrows = 1;
    if (!quiet && nhead < tabend) {
        int n = 0;
        // The count parameter's default sets nrows; when it is not an integer, nrows stays 1.
        if (read_free(c.value[static_cast<std::size_t>(nhead - 1)], n)) t.i.nrows = n;
    }
}

void set_class_texts(parameter_table& t, std::string_view prompt, std::string_view rowword,
                     std::string_view rowhelp, std::string_view extension) {
    t.c.prompt = fit(prompt, 80);
    t.c.rowword = fit(rowword, 80);
    t.c.rowhelp = fit(rowhelp, 80);
    t.c.extension = fit(extension, 20);
}

}  // namespace suite
