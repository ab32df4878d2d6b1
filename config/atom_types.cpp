/*
 * Gives atoms types by label, stores each type's potential parameters by label, and looks up
 * neutron scattering lengths. ftype creates types numbered from 1 up to cfg.mi.ntypes, so ctype
 * finds a label only after ftype has met it. Labels are compared as 3-character blank-padded
 * texts.
 */
#include "config/atom_types.h"

#include <string>

#include "framework/layout.h"
#include "framework/stop.h"
#include "framework/words.h"

namespace suite {

namespace {

// The two labels are equal as 3-character texts (cut or blank-padded).
bool same_label(std::string_view a, std::string_view b) {
    // Positions past a label's end count as blanks, so "O" equals "O  " while "OW" differs from
    // "O".
    for (std::size_t k = 0; k < static_cast<std::size_t>(label_width); ++k) {
        const char ca = k < a.size() ? a[k] : ' ';
        const char cb = k < b.size() ? b[k] : ' ';
        if (ca != cb) return false;
    }
    return true;
}

}  // namespace

void ftype(configuration& cfg, int i) {
    const std::string& label = cfg.mc.atom_label[i];
    // The flag depends only on the first character. It is set on the atom every time, but a type's
    // own flag is set only when the type is created.
    const int flag = (!label.empty() && (label[0] == 'Q' || label[0] == 'q')) ? 1 : 0;
    cfg.mi.chargeonly[i] = flag;
    for (int t = 1; t <= cfg.mi.ntypes; ++t) {
        if (same_label(cfg.mc.typelabel[t], label)) {
            cfg.mi.atom_type[i] = t;
            return;
        }
    }
    if (cfg.mi.ntypes >= max_types) {
        static const record_layout L{"(1x,'Tried to generate more than ',i3,' types of atom')"};
        std::string text = L(max_types);
        text.pop_back();
        stop_program(text);
    }
    // The new type takes the next number, starting at 1.
    const int t = ++cfg.mi.ntypes;
    cfg.mc.typelabel[t] = pad(label, label_width);
    cfg.mi.type_chargeonly[t] = flag;
    cfg.mi.atom_type[i] = t;
}

void ctype(configuration& cfg, std::ostream& out, std::string_view label,
           std::string_view element, int isotope, float epsilon, float sigma, float mass,
           float charge, float qradius) {
    const std::string key = pad(label, label_width);
    for (int t = 1; t <= cfg.mi.ntypes; ++t) {
        if (pad(cfg.mc.typelabel[t], label_width) != key) continue;
        cfg.mc.element[t] = pad(element, label_width);
        cfg.mi.isotope[t] = isotope;
        cfg.mr.type_epsilon[t] = epsilon;
        cfg.mr.type_sigma[t] = sigma;
        cfg.mr.type_mass[t] = mass;
        cfg.mr.type_charge[t] = charge;
        cfg.mr.type_qradius[t] = qradius;
        return;
    }
    static const record_layout L{
        "(1x,'Mismatched types between atomic coordinates and ','potential values: ',a)"};
    // Without a matching type only the message is printed; no type is changed.
    out << L(std::string(label));
}

float scatt_len(std::string_view symbol, int massno, int& found) {
    found = 0;
    const std::string key = pad(symbol, label_width);
    for (const auto& row : scattering_table) {
        // The mass number must match exactly, so 0 finds only natural-mixture rows. The first
        // matching row wins.
        if (row.massno == massno && pad(row.symbol, label_width) == key) {
            found = 1;
            return row.length;
        }
    }
    return 0.0f;
}

}  // namespace suite
