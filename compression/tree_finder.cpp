#include "compression/tree_finder.h"

#include <algorithm>
#include <iterator>

#include "compression/common_length.h"

namespace packed::encoder {
namespace {

constexpr uint16_t FAR = 0x8000;

inline uint16_t empty_at(uint16_t position) {
    return static_cast<uint16_t>(position + FAR);
}

void sweep(uint16_t* entries, unsigned count, uint16_t position, unsigned reach) {
    for (unsigned i = 0; i < count; ++i)
        if (static_cast<uint16_t>(position - entries[i]) > reach) entries[i] = empty_at(position);
}

inline void sweep_if_due(tree_finder& f, uint32_t absolute) {
    if (static_cast<int32_t>(absolute - f.next_sweep) < 0) return;
    const auto position = static_cast<uint16_t>(absolute);
    sweep(f.root, 1u << TREE_HASH_BITS, position, TREE_SLOTS);
    sweep(f.short_head, 1u << SHORT_HASH_BITS, position, SHORT_REACH);
    f.next_sweep = absolute + SWEEP_INTERVAL;
}

inline unsigned tree_hash(const uint8_t* p) {
    return hash3_of(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16) >>
           (HASH3_BITS - TREE_HASH_BITS);
}

inline unsigned short_hash(const uint8_t* p) {
    return (uint32_t{p[0]} | uint32_t{p[1]} << 8) * 2654435761u >> (32 - SHORT_HASH_BITS);
}

}  // namespace

void tree_reset(tree_finder& f) {
    // Position 0's "empty": every entry starts out of reach.
    std::fill(std::begin(f.root), std::end(f.root), empty_at(0));
    std::fill(std::begin(f.short_head), std::end(f.short_head), empty_at(0));
    f.next_sweep = SWEEP_INTERVAL;
}

unsigned short_insert(tree_finder& f, const search_window& w, uint32_t p) {
    const uint8_t* here = w.bytes + p;
    const uint32_t absolute = w.base + p;
    sweep_if_due(f, absolute);
    const auto position = static_cast<uint16_t>(absolute);
    const unsigned reach = std::min(p, SHORT_REACH);
    uint16_t& head = f.short_head[short_hash(here)];
    uint16_t candidate = head;
    f.short_prev[position & (SHORT_REACH - 1)] = candidate;
    head = position;
    // Distances grow along the chain; a key sharing the slot costs a step.
    for (unsigned last = 0;;) {
        const unsigned distance = static_cast<uint16_t>(position - candidate);
        if (distance <= last || distance > reach) return 0;
        if (here[-static_cast<int>(distance)] == here[0] && here[1 - static_cast<int>(distance)] == here[1])
            return distance;
        last = distance;
        candidate = f.short_prev[candidate & (SHORT_REACH - 1)];
    }
}

unsigned tree_insert(tree_finder& f, const search_window& w, uint32_t p, const tree_limits& limits,
                     match* out, unsigned capacity) {
    const uint8_t* here = w.bytes + p;
    const uint32_t absolute = w.base + p;
    sweep_if_due(f, absolute);
    const auto position = static_cast<uint16_t>(absolute);
    const uint16_t empty = empty_at(position);
    const unsigned reach = std::min(p, w.dictionary);
    const unsigned nice = std::min(limits.nice_length, limits.max_length);

    uint16_t& root = f.root[tree_hash(here)];
    uint16_t node = root;
    root = position;
    // Where the next node smaller (greater) than p is to hang: p's own
    // subtrees first, then the greater (smaller) subtree of the last node
    // found smaller (greater).
    uint16_t* smaller = &f.child[2 * (position & (TREE_SLOTS - 1))];
    uint16_t* greater = smaller + 1;
    // Bytes known equal to the last smaller and the last greater node: every
    // node below both agrees with p at least as far as the less of the two.
    unsigned smaller_length = 0, greater_length = 0, length = 0;
    unsigned best = format::MIN_COPY_LENGTH;
    unsigned found = 0;
    for (unsigned depth = limits.max_depth; depth != 0; --depth) {
        const unsigned distance = static_cast<uint16_t>(position - node);
        if (distance == 0 || distance > reach) break;
        const uint8_t* there = here - distance;
        if (there[length] == here[length]) {
            length = length + 1 + common_length(there + length + 1, here + length + 1, nice - length - 1);
            if (length > best) {
                best = length;
                const match m{static_cast<uint16_t>(length), static_cast<uint16_t>(distance)};
                if (found < capacity)
                    out[found++] = m;
                else
                    out[found - 1] = m;
            }
            if (length >= nice) {
                // Equal as far as any later search can look: p takes the
                // node's place and its subtrees (unless they are p's own
                // slot, at the farthest distance: then all below is out of
                // reach).
                if (distance == TREE_SLOTS) break;
                const uint16_t* kids = &f.child[2 * (node & (TREE_SLOTS - 1))];
                *smaller = kids[0];
                *greater = kids[1];
                return found;
            }
        }
        // The node at the farthest distance shares p's slot; all below it is
        // out of reach anyway.
        if (distance == TREE_SLOTS) break;
        uint16_t* kids = &f.child[2 * (node & (TREE_SLOTS - 1))];
        if (there[length] < here[length]) {
            *smaller = node;
            smaller = kids + 1;
            node = *smaller;
            smaller_length = length;
            length = std::min(length, greater_length);
        } else {
            *greater = node;
            greater = kids;
            node = *greater;
            greater_length = length;
            length = std::min(length, smaller_length);
        }
    }
    *smaller = empty;
    *greater = empty;
    return found;
}

}  // namespace packed::encoder
