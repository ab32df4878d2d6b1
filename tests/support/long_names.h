// Names of any length up to a few hundred characters that name real files:
// nested folders made under a test's temporary folder (each name in them at
// most 100 characters, as file systems allow).
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/run_program.h"

namespace suite::testing {

// A folder made under `dir` whose full name, with its final separator, has
// exactly `length` characters.
inline std::string folder_of_length(const temp_folder& dir, std::size_t length) {
    std::string folder = dir.path().string() + "/n";
    while (folder.size() + 1 < length) {
        const std::size_t rest = length - folder.size() - 2;  // after the next "/"
        if (rest == 0) break;  // no room for a name: refused below
        folder += '/';
        // Never leave a rest of less than one character for the next name.
        folder.append(rest <= 100 ? rest : std::min<std::size_t>(100, rest - 21), 'd');
    }
    folder += '/';
    if (folder.size() != length) throw std::logic_error("no folder of " + std::to_string(length) + " characters here");
    std::filesystem::create_directories(folder);
    return folder;
}

// The full name, exactly `length` characters long, of a file ending in
// `ext` in folders made for it under `dir`.
inline std::string name_of_length(const temp_folder& dir, std::size_t length, const std::string& ext) {
    std::string folder = dir.path().string() + "/n";
    for (;;) {
        const std::size_t rest = length - folder.size() - 1;  // the file's own name
        if (rest <= 100) break;
        folder += '/';
        folder.append(std::min<std::size_t>(100, rest - 21), 'd');
    }
    std::filesystem::create_directories(folder);
    const std::string name = folder + "/" + std::string(length - folder.size() - 1 - ext.size(), 'f') + ext;
    if (name.size() != length) throw std::logic_error("no name of " + std::to_string(length) + " characters here");
    return name;
}

}  // namespace suite::testing
