/*
 * Cuts a panorama into its views, packs them with the packer from stadium_files and words the
 * resulting sizes for the user. pack_views does all the computing; the other functions only read
 * the sizes it stored and compare them with the limit for one view.
 */
#include "kit/view_sizes.h"

#include <algorithm>
#include <cstdio>

#include "kit/cli.h"
#include "stadium_files/view_cutter.h"
#include "stadium_files/view_file_layout.h"
#include "stadium_files/view_packer.h"

namespace kit {

packed_views pack_views(std::span<const uint8_t> panorama) {
    packed_views out;
    // Zero-filled first, so a panorama that ends inside the band, or before it, leaves index 0 in
    // the remainder.
    out.band.assign(BAND_BYTES, 0);
    const size_t first = size_t{BAND_FIRST_ROW} * PANORAMA_WIDTH;
    if (panorama.size() > first)
        std::copy_n(panorama.begin() + first, std::min<size_t>(panorama.size() - first, BAND_BYTES),
                    out.band.begin());
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        out.views[v].assign(VIEW_BYTES, 0);
        cut_table_view(out.band.data(), v, out.views[v].data());
    }
    // Packed as the tool packs them, by the same steps.
    struct sizes {
        static void started(void*, uint8_t) {}
        // Only the length is kept; the packed bytes are not needed here. It arrives as 32 bits, so
        // a size over the 16-bit limit is recorded in full.
        static void packed(void* context, uint8_t v, const uint8_t*, uint32_t length) {
            static_cast<packed_views*>(context)->packed_sizes[v] = length;
        }
        static void trailer(void*, const uint8_t*) {}
    };
    std::vector<uint8_t> view(VIEW_BYTES), packed_area(PACKED_AREA_BYTES), work(packed::COMPRESS_WORK_BYTES);
    pack_stadium_views(out.band.data(), {view.data(), packed_area.data(), work.data()},
                       {&out, sizes::started, sizes::packed, sizes::trailer});
    return out;
}

std::vector<unsigned> views_over_limit(const packed_views& packed) {
    std::vector<unsigned> over;
    for (unsigned v = 0; v < VIEW_COUNT; ++v)
        if (packed.packed_sizes[v] > MAX_PACKED_VIEW_BYTES) over.push_back(v);
    return over;
}

std::string over_limit_text(const packed_views& packed, unsigned v) {
    return "view " + std::to_string(v) + " packs to " + with_commas(packed.packed_sizes[v]) +
           " bytes, over the " + with_commas(MAX_PACKED_VIEW_BYTES) +
           " a stadium view file can hold for a view; stadium-prep will fail on it (make that part of "
           "the picture plainer)";
}

std::string share_of_view_limit(uint32_t packed_size) {
    char share[16];
    // The multiplication by 100.0 comes first and makes the division a floating-point one. With a
    // limit of 65,535, a size of 70,000 gives "106.8%" and "OVER by 4,465"; 65,536 still rounds to
    // 100.0%, and only the added text shows the excess.
    std::snprintf(share, sizeof share, "%5.1f%%", 100.0 * packed_size / MAX_PACKED_VIEW_BYTES);
    if (packed_size <= MAX_PACKED_VIEW_BYTES) return share;
    return share + ("  OVER by " + with_commas(packed_size - MAX_PACKED_VIEW_BYTES));
}

std::string view_limit_heading() {
    return "of " + with_commas(MAX_PACKED_VIEW_BYTES);
}

std::string packed_size_table(const packed_views& packed) {
    std::string table = "view  packed size  " + view_limit_heading() + "\n";
    char row[96];
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        const uint32_t size = packed.packed_sizes[v];
        // The widths of 4 and 11 line up with the words "view" and "packed size" in the heading.
        std::snprintf(row, sizeof row, "%4u  %11s  %s\n", v, with_commas(size).c_str(),
                      share_of_view_limit(size).c_str());
        table += row;
    }
    return table;
}

}  // namespace kit
