// The parameter table of one input-file class: named parameters with type,
// description, lock and default, laid out as header parameters, a block of
// table columns repeated once per row, and trailing parameters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace suite {

class console;

inline constexpr int symbol_capacity = 1146;

// Type letters of the parameters.  A file name is a text that is never cut:
// a longer one than its 256-character field is refused (a cut name would
// name another file), where any other text is cut to the field.
inline constexpr char text_type = 'c';
inline constexpr char file_name_type = 'f';
// Whether values of this type letter are texts rather than numbers.
inline bool is_text_type(char type) { return type == text_type || type == file_name_type; }

// Texts of the table (block symbol_c).
struct symbol_c {
    std::vector<std::string> name;         // 11 characters each
    std::vector<char> type;                // 'c' text, 'f' file name, 'i' integers, other: reals
    std::vector<std::string> description;  // 80 characters each
    std::vector<std::string> deflt;        // 256 characters each
    std::vector<std::string> value;        // value slots, 256 characters each
    std::string oldvalue;                  // the value before the last change

    std::string inputfile, fullinputfile;  // input-file name and full name
    std::string runname, fullrunname;
    std::string atoname, fullatoname;
    std::string pcofname, fullpcofname;
    std::string templatename, fulltemplatename;

    std::string prompt;     // e.g. "partials> "; shown up to its first '>'
    std::string rowword;    // selects a table row; used up to its first blank
    std::string rowtext;    // the current row number as text
    std::string rowhelp;
    std::string extension;  // e.g. ".PARTIALS.dat"; used up to its first blank
    std::string suffix;     // the extension from its last dot on
    std::string classword;  // at most 20 characters
};

// Numbers of the table (block symbol_i).
struct symbol_i {
    std::vector<int> lock;  // >0 locked, 0 free, <0 refinement side effects
    int nhead = 0;          // index of the count parameter
    int tabend = 0;         // last table column
    int ntotal = 0;         // parameters defined
    int ncol = 0;           // tabend - nhead
    int nrows = 0;          // current table rows
    int extlastdot = 0;     // position of the last dot in the extension
    int saved = 0;          // 1 after save or q, 0 after a change
    // Set by check_symbol (and the class checks it calls) when a value it
    // refuses gives way to another (not a number, a table that would not
    // fit, an atom label that is not there) and when the configuration named
    // could not be loaded.  read_input_file clears it before each line.
    bool refused = false;
    // Set by a save that refused a file name that does not fit (nothing was
    // written): the editor goes on, so that the name can be shortened or
    // the folder changed back.  Each save clears it first.
    bool save_refused = false;
};

// One parameter of a class's definition.
struct parameter_def {
    std::string name;
    char type;
    std::string description;
    int lock;
    std::string deflt;
};

struct parameter_table {
    symbol_c c;
    symbol_i i;

    // Slot number (1-based) of parameter k in table row `row`.
    int ireff(int k, int row) const;
    // The value text of parameter k in row `row` (trailing blanks dropped).
    std::string& value(int k, int row = 1);
    const std::string& value(int k, int row = 1) const;

    // Finds a parameter by name; keeps the hint k when it names that
    // parameter, else the first match in table order, else 0.
    int search_for_symbol(std::string_view name, int k = 0) const;

    // The prompt up to and including its first '>'.
    std::string_view prompt_text() const;
    std::string_view rowword_text() const;
    std::string_view extension_text() const;

    bool has_table() const { return i.nhead < i.tabend; }

    // Whether parameter k (1 to ntotal) names a file (type letter 'f').
    bool is_file_name(int k) const;

    // Puts back the value that parameter k had in `row` before its last
    // change (its default when it had none).
    void restore_old_value(int k, int row);

    // Changes the row count to the integer in the count parameter's value.
    // False (and nothing changed) when the value is not an integer or the
    // rows would need more value slots than the table holds; the second case
    // prints the table's error message.
    bool change_row_count(console& con);
};

// Defines a class's table: sets the parameters, copies defaults into the
// value slots and (unless `quiet`) prints each parameter and reads the row
// count from the count parameter.  Tables with no printing set one row.
void define_parameters(parameter_table& t, console& con, const std::vector<parameter_def>& defs,
                       int nhead, int tabend, bool quiet = false);

// Sets the class's prompt, row word and help, and extension.
void set_class_texts(parameter_table& t, std::string_view prompt, std::string_view rowword,
                     std::string_view rowhelp, std::string_view extension);

}  // namespace suite
