/*
 * Runs one Metropolis Monte Carlo sweep. molfit derives 1/RT and the step bounds, then runs the
 * atom, group, rotation and translation stages in that order. Each stage hands `trial` a move
 * lambda that saves state, moves and sums energy changes, and an undo lambda that puts the saved
 * state back. Saved coordinates live in one place: cfg.mr.saved_position for an atom or a centre,
 * and the engine's saved_x/y/z for a rotation. Each trial is therefore settled before the next
 * move overwrites them.
 */
#include "config/montecarlo.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "config/geometry.h"
#include "config/randomno.h"
#include "framework/stop.h"

namespace suite {

namespace {

constexpr float pi = 3.1415927f;

// Every random number of the sweep comes from here, so the order and count of draws fixes the
// sequence a run continues from its file.
float draw(configuration& cfg) { return ran1(cfg.ran); }

// (2u - 1) s
float step_draw(configuration& cfg, float s) { return (2.0f * draw(cfg) - 1.0f) * s; }

// Multiplies a step by 3T/(4R) clamped to [0.9, 1.1]; nothing without
// rejections or with fixed steps.
void adapt(float& step, int tries, int rejects, int fixed_steps) {
    // Without rejections the ratio below would divide by zero, so the step is left as it is.
    if (rejects <= 0 || fixed_steps == 1) return;
    // For 100 tries and 75 rejections the ratio is 300/300 = 1.0, so the step holds at a 75 %
    // rejection rate. With 50 rejections the ratio is 1.5, clamped to 1.1; with 90 it is 0.83,
    // raised to 0.9.
    const float ratio = std::clamp(3.0f * static_cast<float>(tries) / (4.0f * static_cast<float>(rejects)), 0.9f, 1.1f);
    step *= ratio;
}

// Stores coordinates in the range's iteration order; restore_atoms reads them back by position, so
// both must be given the same range.
void save_atoms(configuration& cfg, energy_engine& e, auto&& atoms) {
    e.saved_x.clear();
    e.saved_y.clear();
    e.saved_z.clear();
    for (const int i : atoms) {
        e.saved_x.push_back(cfg.mr.x[i]);
        e.saved_y.push_back(cfg.mr.y[i]);
        e.saved_z.push_back(cfg.mr.z[i]);
    }
}

// The member atoms of group g as a range.
struct members {
    const configuration& cfg;
    int g;
    struct iterator {
        const configuration* cfg;
        int g, k;
        // Member positions run from 1 to group_size[g], which is why begin starts k at 1 and end
        // stops at group_size[g] + 1.
        int operator*() const { return cfg->mi.group_member(g, k); }
        iterator& operator++() {
            ++k;
            return *this;
        }
        bool operator!=(const iterator& o) const { return k != o.k; }
    };
    iterator begin() const { return {&cfg, g, 1}; }
    iterator end() const { return {&cfg, g, cfg.mi.group_size[g] + 1}; }
};

// An inclusive atom range first..last, so end is last + 1.
struct atom_range {
    int first, last;
    struct iterator {
        int i;
        int operator*() const { return i; }
        iterator& operator++() {
            ++i;
            return *this;
        }
        bool operator!=(const iterator& o) const { return i != o.i; }
    };
    iterator begin() const { return {first}; }
    iterator end() const { return {last + 1}; }
};

atom_range atoms_of(const configuration& cfg, int m) { return {cfg.ci.mol_first[m], cfg.ci.mol_last[m]}; }

// Clears the queue first so that only this trial's pair energies are queued for save_energies.
// Each atom's change is then added with its own molecule number.
void changes_of(configuration& cfg, energy_engine& e, auto&& atoms, float& inter, float& intra) {
    inter = 0;
    intra = 0;
    clear_queue(e);
    for (const int i : atoms) en_change(cfg, e, i, cfg.mi.atom_molecule[i], inter, intra);
}

void restore_atoms(configuration& cfg, const energy_engine& e, auto&& atoms) {
    std::size_t k = 0;
    for (const int i : atoms) {
        cfg.mr.x[i] = e.saved_x[k];
        cfg.mr.y[i] = e.saved_y[k];
        cfg.mr.z[i] = e.saved_z[k];
        ++k;
    }
}

// The sums of one sweep.
struct sweep_sums {
    float inter = 0, intra = 0;
};

// One trial: `move` makes it and gives its changes.  An accepted trial is
// added to the sums and its queued energies are committed; a rejected one is
// put back with `undo`.
template <class Move, class Undo>
bool trial(configuration& cfg, energy_engine& e, float beta, sweep_sums& s, std::ostream& out, Move&& move,
           Undo&& undo) {
    float d_inter = 0, d_intra = 0;
    move(d_inter, d_intra);
    // The Metropolis test gets the total change scaled by 1/RT.
    if (metropolis(cfg, beta * (d_inter + d_intra))) {
        s.inter += d_inter;
        s.intra += d_intra;
        save_energies(e, out);
        return true;
    }
    // A rejected trial's queued energies are not committed, and the next move's clear_queue
    // discards them.
    undo();
    return false;
}

// A whole-molecule trial, counted for the molecule's type; the molecule's
// rejection counter counts consecutive rejections.
template <class Move, class Undo>
void molecule_trial(configuration& cfg, energy_engine& e, float beta, sweep_sums& s, std::ostream& out, int m,
                    int& tries, int& rejects, Move&& move, Undo&& undo) {
    ++tries;
    if (trial(cfg, e, beta, s, out, move, undo)) {
        // On acceptance the molecule's counter is reset, so it counts consecutive rejections only.
        cfg.cr.mol_reject[m] = 0;
        return;
    }
    cfg.cr.mol_reject[m] += 1;
    ++rejects;
}

void put_back(float& x, float& y, float& z, const std::array<float, 3>& saved) {
    x = saved[0];
    y = saved[1];
    z = saved[2];
}

void atom_stage(configuration& cfg, energy_engine& e, float beta, float smax, float smin, int fixed_steps,
                sweep_sums& s, std::ostream& out) {
    auto& ci = cfg.ci;
    auto& mr = cfg.mr;
    ci.atom_tries = 0;
    ci.atom_rejects = 0;
    for (int m = 1; m <= ci.nmol; ++m) {
        if (ci.mol_natoms[m] > 1) {
            for (int i = ci.mol_first[m]; i <= ci.mol_last[m]; ++i) {
                // An atom without mass has no step size: it is not moved.
                if (!(mr.type_mass[cfg.mi.atom_type[i]] > 0)) continue;
                ++ci.atom_tries;
                const bool accepted = trial(
                    cfg, e, beta, s, out, [&](float& di, float& da) { movei(cfg, e, i, di, da); },
                    [&] { put_back(mr.x[i], mr.y[i], mr.z[i], mr.saved_position); });
                if (!accepted) ++ci.atom_rejects;
            }
        }
        // The centre is recomputed for every molecule, including single-atom ones whose atoms were
        // not tried.
        centreofmassi(cfg, m);
    }
    if (fixed_steps != 1) {
        adapt(mr.atom_step, ci.atom_tries, ci.atom_rejects, fixed_steps);
        // The atom step is kept within [smin, smax], both derived from the site count in molfit.
        mr.atom_step = std::max(std::min(mr.atom_step, smax), smin);
    }
}

void group_stage(configuration& cfg, energy_engine& e, float beta, int fixed_steps, sweep_sums& s,
                 std::ostream& out) {
    auto& ci = cfg.ci;
    ci.group_tries = 0;
    ci.group_rejects = 0;
    int g = 0;
    for (int m = 1; m <= ci.nmol; ++m) {
        for (int k = 1; k <= ci.mol_ngroups[m]; ++k) {
            // Groups are numbered 1, 2, ... across molecules in molecule order, which assumes the
            // group table follows mol_ngroups in that order.
            ++g;
            ++ci.group_tries;
            const bool accepted = trial(
                cfg, e, beta, s, out, [&](float& di, float& da) { interm(cfg, e, g, di, da); },
                [&] { restore_group(cfg, e, g); });
            if (!accepted) ++ci.group_rejects;
        }
    }
    for (int m = 1; m <= ci.nmol; ++m) centreofmass(cfg, m);
    adapt(cfg.mr.group_step, ci.group_tries, ci.group_rejects, fixed_steps);
    // A group step of at most 1 keeps the angle (2u - 1) step pi within plus or minus pi.
    if (fixed_steps != 1) cfg.mr.group_step = std::min(cfg.mr.group_step, 1.0f);
}

void rotation_stage(configuration& cfg, energy_engine& e, float beta, int fixed_steps, sweep_sums& s,
                    std::ostream& out) {
    auto& ci = cfg.ci;
    for (int m = 1; m <= ci.nmol; ++m) {
        if (ci.mol_natoms[m] > 1) {
            // The tries and rejections are kept per molecule type and, unlike the atom and group
            // counters, are not zeroed by this stage.
            const int t = ci.mol_type[m];
            molecule_trial(
                cfg, e, beta, s, out, m, ci.rot_tries[t], ci.rot_rejects[t],
                [&](float& di, float& da) { wholem(cfg, e, m, di, da); }, [&] { restore_molecule(cfg, e, m); });
        }
        centreofmass(cfg, m);
    }
    for (int t = 1; t <= ci.nmoltypes; ++t) {
        adapt(cfg.cr.moltype_rotstep[t], ci.rot_tries[t], ci.rot_rejects[t], fixed_steps);
        if (fixed_steps != 1) cfg.cr.moltype_rotstep[t] = std::min(cfg.cr.moltype_rotstep[t], 1.0f);
    }
}

void translation_stage(configuration& cfg, energy_engine& e, float beta, float smax, float smin, int fixed_steps,
                       sweep_sums& s, std::ostream& out) {
    auto& ci = cfg.ci;
    auto& cr = cfg.cr;
    for (int m = 1; m <= ci.nmol; ++m) {
        const int t = ci.mol_type[m];
        // Single-atom molecules are translated too. The undo only puts back the centre that movem
        // saved.
        molecule_trial(
            cfg, e, beta, s, out, m, ci.trans_tries[t], ci.trans_rejects[t],
            [&](float& di, float& da) { transm(cfg, e, m, di, da); },
            [&] { put_back(cr.cx[m], cr.cy[m], cr.cz[m], cfg.mr.saved_position); });
    }
    for (int t = 1; t <= ci.nmoltypes; ++t) {
        adapt(cr.moltype_transstep[t], ci.trans_tries[t], ci.trans_rejects[t], fixed_steps);
        if (fixed_steps != 1) cr.moltype_transstep[t] = std::max(std::min(cr.moltype_transstep[t], smax), smin);
    }
}

}  // namespace

bool metropolis(configuration& cfg, float x) {
    float p = 0.0f;
    // For x <= 0, p = 10 exceeds any uniform draw, so the trial is always accepted. For x >= 20, p
    // stays 0 and exp is not evaluated. A draw is consumed in every case, so the sequence advances
    // the same way whatever x is.
    if (x <= 0) {
        p = 10.0f;
    } else if (x < 20) {
        p = std::exp(-x);
    }
    return draw(cfg) <= p;
}

void movea(configuration& cfg, int a) {
    auto& mr = cfg.mr;
    mr.saved_position = {mr.x[a], mr.y[a], mr.z[a]};
    // The step is divided by the type's mass, so an atom twice as heavy takes half the step.
    const float s = mr.atom_step / mr.type_mass[cfg.mi.atom_type[a]];
    mr.z[a] += step_draw(cfg, s);
    mr.y[a] += step_draw(cfg, s);
    mr.x[a] += step_draw(cfg, s);
}

void movei(configuration& cfg, energy_engine& e, int a, float& inter, float& intra) {
    movea(cfg, a);
    clear_queue(e);
    inter = 0;
    intra = 0;
    en_change_intra(cfg, e, a, cfg.mi.atom_molecule[a], intra);
}

void rotati(configuration& cfg, energy_engine& e, int g, float step) {
    auto& mr = cfg.mr;
    // The members are saved before the axis check, so restore_group is valid even when the
    // zero-length axis moves nothing.
    save_atoms(cfg, e, members{cfg, g});
    const float theta = step_draw(cfg, step) * pi;
    const int a1 = cfg.mi.group_axis1[g];
    const int a2 = cfg.mi.group_axis2[g];
    vec3 n{mr.x[a2] - mr.x[a1], mr.y[a2] - mr.y[a1], mr.z[a2] - mr.z[a1]};
    const float len = std::sqrt(scapro(n, n));
    // A zero or NaN axis length returns here before normalising by it.
    if (!(len > 0)) return;
    for (float& c : n) c /= len;
    // Each member's offset d splits into p, along the unit axis n, and q, perpendicular to it. p
    // is kept and q becomes q cos + (n x q) sin. For n = z and d = (1, 0, 0) with a quarter turn,
    // the result is (0, 1, 0).
    const float c = std::cos(theta), s = std::sin(theta);
    const vec3 origin{mr.x[a1], mr.y[a1], mr.z[a1]};
    for (const int i : members{cfg, g}) {
        const vec3 d{mr.x[i] - origin[0], mr.y[i] - origin[1], mr.z[i] - origin[2]};
        const float along = scapro(n, d);
        const vec3 p{along * n[0], along * n[1], along * n[2]};
        const vec3 q{d[0] - p[0], d[1] - p[1], d[2] - p[2]};
        vec3 nq;
        vecpro(n, q, nq);
        mr.x[i] = origin[0] + p[0] + c * q[0] + s * nq[0];
        mr.y[i] = origin[1] + p[1] + c * q[1] + s * nq[1];
        mr.z[i] = origin[2] + p[2] + c * q[2] + s * nq[2];
    }
}

void interm(configuration& cfg, energy_engine& e, int g, float& inter, float& intra) {
    rotati(cfg, e, g, cfg.mr.group_step);
    changes_of(cfg, e, members{cfg, g}, inter, intra);
}

void rotatm(configuration& cfg, energy_engine& e, int m, float step) {
    auto& mr = cfg.mr;
    save_atoms(cfg, e, atoms_of(cfg, m));
    // A single-atom molecule is saved but not turned, and it consumes no draws.
    if (cfg.ci.mol_natoms[m] <= 1) return;
    const float theta = step_draw(cfg, step) * pi;
    // u in [0, 3) picks the plane: below 1 turns x and y, below 2 turns z and x, otherwise y and
    // z.
    const float axis = 3.0f * draw(cfg);
    const float c = std::cos(theta), s = std::sin(theta);
    // Turning (u, v) in their plane: u' = u cos - v sin, v' = u sin + v cos.
    auto turn = [&](item_array<float>& u, item_array<float>& v) {
        for (const int i : atoms_of(cfg, m)) {
            const float a = u[i], b = v[i];
            u[i] = a * c - b * s;
            v[i] = a * s + b * c;
        }
    };
    if (axis < 1.0f) {
        turn(mr.x, mr.y);
    } else if (axis < 2.0f) {
        turn(mr.z, mr.x);
    } else {
        turn(mr.y, mr.z);
    }
}

void wholem(configuration& cfg, energy_engine& e, int m, float& inter, float& intra) {
    rotatm(cfg, e, m, cfg.cr.moltype_rotstep[cfg.ci.mol_type[m]]);
    changes_of(cfg, e, atoms_of(cfg, m), inter, intra);
}

void movem(configuration& cfg, int m) {
    auto& cr = cfg.cr;
    // The centre, not the atoms, is saved and moved. transm then takes the changes of every atom
    // of the molecule.
    cfg.mr.saved_position = {cr.cx[m], cr.cy[m], cr.cz[m]};
    const float t = cr.moltype_transstep[cfg.ci.mol_type[m]];
    cr.cz[m] += step_draw(cfg, t);
    cr.cy[m] += step_draw(cfg, t);
    cr.cx[m] += step_draw(cfg, t);
}

void transm(configuration& cfg, energy_engine& e, int m, float& inter, float& intra) {
    movem(cfg, m);
    changes_of(cfg, e, atoms_of(cfg, m), inter, intra);
}

void restore_group(configuration& cfg, const energy_engine& e, int g) { restore_atoms(cfg, e, members{cfg, g}); }

void restore_molecule(configuration& cfg, const energy_engine& e, int m) { restore_atoms(cfg, e, atoms_of(cfg, m)); }

void molfit(configuration& cfg, energy_engine& e, float& inter, float& intra, int& counter, int interval,
            int fixed_steps, std::ostream& out) {
    const float rt = cfg.mr.rt;
    if (!(rt > 0) || !std::isfinite(rt)) stop_program("molfit> The temperature must be a positive number");
    const float beta = 1.0f / rt;
    // The largest step is nsites^(-1/3). For 1000 sites this gives 0.1 and a smallest step of
    // 0.001.
    const float smax = std::pow(1.0f / static_cast<float>(cfg.mi.nsites), 1.0f / 3.0f);
    const float smin = 0.01f * smax;
    sweep_sums s;

    // With interval 3 the counter goes 1, 2, 3 over three calls. The fourth call runs the atom
    // stage and sets it back to 1.
    if (counter < interval) {
        ++counter;
    } else {
        if (cfg.mr.atom_step > 0) atom_stage(cfg, e, beta, smax, smin, fixed_steps, s, out);
        counter = 1;
    }
    if (cfg.mi.ngroups > 0 && cfg.mr.group_step > 0) group_stage(cfg, e, beta, fixed_steps, s, out);
    if (cfg.mr.default_rotation_step > 0) rotation_stage(cfg, e, beta, fixed_steps, s, out);
    if (cfg.mr.default_translation_step > 0) translation_stage(cfg, e, beta, smax, smin, fixed_steps, s, out);
    // Centres are brought back into the box only after all stages have moved them.
    for (int m = 1; m <= cfg.ci.nmol; ++m) minimagec(cfg.cr.cx[m], cfg.cr.cy[m], cfg.cr.cz[m]);

    // The max with 1 keeps the division defined when there are no molecules.
    const auto nmol = static_cast<float>(std::max(cfg.ci.nmol, 1));
    inter += s.inter / nmol;
    intra += s.intra / nmol;
}

}  // namespace suite
