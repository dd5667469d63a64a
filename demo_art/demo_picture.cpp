/*
 * Paints a football stadium as a panorama of one-byte palette indices and builds the 256-colour
 * palette those indices refer to. The two exported functions share only the palette layout
 * constants, so a change to a ramp's start or length affects both. The panorama is painted back to
 * front on one canvas, later steps covering earlier ones, with the rows split into fixed bands
 * from sky to pitch. Shades are worked out in sixteenths and dithered between neighbouring ramp
 * colours. All randomness comes from hashing coordinates with fixed seeds, so every run gives the
 * same picture.
 */
#include "demo_art/demo_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "demo_art/bitmap_font.h"
#include "stadium_files/geometry.h"

namespace demo_art {

namespace {

// Palette layout: ramps run dark to light.
constexpr uint8_t BLACK = 0;
// The ranges below adjoin without gaps: each start is the previous start plus its count, and
// SHADOW's 24 entries end exactly at index 255. Lengthening one ramp means moving all that follow.
constexpr uint8_t GREY = 1;           // 15 neutral greys
constexpr uint8_t SKY = 16;           // 32, zenith to horizon
constexpr uint8_t CLOUD = 48;         // 8
constexpr uint8_t STEEL = 56;         // 16
constexpr uint8_t SEAT_BLUE = 72;     // 16
constexpr uint8_t SEAT_RED = 88;      // 16
constexpr uint8_t SKIN = 104;         // 6
constexpr uint8_t HAIR = 110;         // 4
constexpr uint8_t SHIRT = 114;        // 22
constexpr uint8_t GRASS_DARK = 136;   // 16
constexpr uint8_t GRASS_LIGHT = 152;  // 16
constexpr uint8_t LINE = 168;         // 4
constexpr uint8_t CONCRETE = 172;     // 12
constexpr uint8_t BOARD = 184;        // 32
constexpr uint8_t LAMP = 216;         // 16
constexpr uint8_t SHADOW = 232;       // 24

constexpr unsigned SKY_COLOURS = 32, CLOUD_COLOURS = 8, RAMP = 16, SKIN_COLOURS = 6, HAIR_COLOURS = 4,
                   SHIRT_COLOURS = 22, CONCRETE_COLOURS = 12, SHADOW_COLOURS = 24;

// Channels run 0..63, the six-bit range of the VGA palette registers, not 0..255.
struct vga {
    uint8_t r, g, b;
};

// Copied in one run starting at SKIN, so skin, hair and shirts must stay adjacent and in this
// order in the palette. The first two shirts, red and blue, double as the home colours in
// draw_tier.
constexpr vga CROWD[SKIN_COLOURS + HAIR_COLOURS + SHIRT_COLOURS] = {
    {50, 38, 30}, {44, 31, 23}, {36, 24, 17}, {28, 18, 12}, {56, 44, 36}, {40, 28, 20},  // skin
    {8, 6, 4},    {20, 12, 6},  {46, 38, 20}, {14, 10, 8},                               // hair
    {52, 8, 8},   {8, 14, 46},  {58, 58, 58}, {60, 52, 10}, {8, 34, 14},  {6, 6, 8},     // shirts
    {58, 30, 6},  {24, 40, 58}, {30, 12, 40}, {30, 30, 32}, {34, 4, 6},   {4, 6, 24},
    {58, 34, 40}, {6, 36, 38},  {46, 46, 48}, {28, 18, 10}, {56, 52, 42}, {36, 52, 12},
    {26, 6, 12},  {16, 24, 40}, {48, 42, 30}, {4, 20, 8},
};

// Advertising boards: pairs of background and lettering.
constexpr vga BOARDS[32] = {
    {50, 4, 6},   {63, 63, 63}, {62, 52, 0},  {4, 4, 8},    {4, 12, 42},  {63, 63, 63}, {63, 63, 63},
    {50, 4, 6},   {6, 36, 14},  {62, 58, 40}, {4, 4, 8},    {62, 40, 0},  {0, 36, 50},  {63, 63, 63},
    {62, 34, 0},  {4, 8, 30},   {40, 4, 40},  {62, 56, 20}, {58, 58, 58}, {6, 20, 44},  {24, 24, 28},
    {40, 63, 20}, {63, 20, 30}, {63, 63, 63}, {10, 10, 12}, {10, 10, 12}, {30, 30, 34}, {44, 44, 48},
    {20, 20, 24}, {63, 63, 50}, {6, 6, 8},    {63, 63, 63},
};

struct board_ad {
    std::string_view word;
    // Must stay below 16, as BOARDS holds 16 pairs.
    uint8_t scheme;  // BOARDS[2 * scheme] behind BOARDS[2 * scheme + 1]
};

constexpr board_ad ADS[] = {
    {"GOAL", 0}, {"PIXEL", 1}, {"KIT", 2},     {"STADIUM", 3}, {"VGA", 4},
    {"COLA", 5}, {"SPORT", 6}, {"TICKETS", 7}, {"DEMO", 8},    {"MODS", 9},
};
constexpr int AD_COUNT = sizeof ADS / sizeof ADS[0];

// Rows of the panorama, top to bottom.
constexpr int ROOF_TOP = 150;
// Each bound is the first row of the next band, so a band covers start <= y < end: the fascia is
// rows 150..160 and the underside 161..185.
constexpr int FASCIA_END = 161;
constexpr int ROOF_END = 186;
constexpr int UPPER_TIER_END = 244;
constexpr int BALCONY_END = 256;
constexpr int LOWER_TIER_END = 292;
constexpr int BOARDS_END = 310;

// The pitch as a camera high in the near stand sees it: a ground plane seen
// from CAMERA_HEIGHT metres, with the horizon at HORIZON_ROW (hidden behind
// the far stand) and FOCAL pixels of focal length.
constexpr double HORIZON_ROW = 150.0;
// A row r pixels below the horizon shows ground FOCAL * CAMERA_HEIGHT / r metres away. The far
// touchline, at 318 - 150 = 168, is thus 18900 / 168 = 112.5 m from the camera.
constexpr double FOCAL = 1000.0;
constexpr double CAMERA_HEIGHT = 18.9;
constexpr double FAR_TOUCHLINE_ROW = 318.0;
constexpr double CENTRE_COLUMN = PANORAMA_WIDTH / 2.0;
constexpr double HALF_LENGTH = 52.5, WIDTH = 68.0, LINE_HALF_WIDTH = 0.12;

// Dither thresholds: each of 0..15 occurs once per 4x4 block, so a fraction of n sixteenths lifts
// exactly n pixels of the block.
constexpr uint8_t BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Mixes up to three numbers into 32 well-spread bits. The right shifts carry high bits down, which
// multiplying alone can't do, so callers may take separate traits from separate bit fields of one
// result.
uint32_t hash(uint32_t a, uint32_t b = 0, uint32_t c = 0) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// An ordered dither of a value given in sixteenths.
int dither(int sixteenths, int x, int y) {
    // For example 40 sixteenths is 2.5: the whole part is 2, the remainder 8 exceeds the
    // thresholds 0..7, and so half the pixels get 3 and half get 2.
    return (sixteenths >> 4) + ((sixteenths & 15) > BAYER[y & 3][x & 3] ? 1 : 0);
}

// Clamping keeps a shade that is too dark or too bright inside its own ramp; without it the index
// would run into a neighbouring ramp's unrelated colours.
uint8_t ramp(uint8_t first, unsigned count, int shade) {
    return static_cast<uint8_t>(first + std::clamp(shade, 0, static_cast<int>(count) - 1));
}

// Smooth value noise in 0..255, made of hashed lattice values.
int value_noise(int x, int y, int cell, uint32_t seed) {
    // Coordinates must not be negative: division and remainder truncate towards zero, which would
    // break the lattice there.
    int cx = x / cell, cy = y / cell;
    // Position inside the cell in 256ths: with cell 32, x = 40 lies in column 1 with fx = 64, so
    // it takes three quarters of that column's value and one quarter of the next.
    int fx = (x % cell) * 256 / cell, fy = (y % cell) * 256 / cell;
    auto at = [&](int i, int j) { return static_cast<int>(hash(uint32_t(i), uint32_t(j), seed) & 255); };
    int top = at(cx, cy) * (256 - fx) + at(cx + 1, cy) * fx;
    int bottom = at(cx, cy + 1) * (256 - fx) + at(cx + 1, cy + 1) * fx;
    // The weights add up to 256 in each direction, 65536 together, so the shift by 16 brings the
    // sum back to 0..255.
    return (top * (256 - fy) + bottom * fy) >> 16;
}

class canvas {
  public:
    canvas() : pixels_(size_t{PANORAMA_WIDTH} * DEMO_HEIGHT, BLACK) {}
    // Pixels outside the picture are dropped silently. The drawing code relies on this where board
    // panels or repeated text run past the right edge.
    void set(int x, int y, uint8_t index) {
        if (x >= 0 && y >= 0 && x < int(PANORAMA_WIDTH) && y < int(DEMO_HEIGHT))
            pixels_[size_t(y) * PANORAMA_WIDTH + size_t(x)] = index;
    }
    uint8_t get(int x, int y) const { return pixels_[size_t(y) * PANORAMA_WIDTH + size_t(x)]; }
    // Moves the pixels out and leaves the canvas without any, so nothing may be drawn afterwards.
    std::vector<uint8_t> take() { return std::move(pixels_); }

  private:
    // One palette index per pixel, row by row from the top.
    std::vector<uint8_t> pixels_;
};

void draw_sky(canvas& c) {
    for (int y = 0; y < ROOF_TOP; ++y)
        for (int x = 0; x < int(PANORAMA_WIDTH); ++x) {
            // Scaled so that row 0 gives shade 0 and the last sky row exactly 31. Row 75 gives 249
            // sixteenths, shade 15 with 9 of 16 pixels raised to 16.
            int shade = dither(y * int(SKY_COLOURS - 1) * 16 / (ROOF_TOP - 1), x, y);
            uint8_t index = ramp(SKY, SKY_COLOURS, shade);
            // Fair-weather clouds: two octaves of noise, thinning towards the horizon.
            int n = (value_noise(x, y * 3, 96, 1) * 2 + value_noise(x, y * 3, 32, 2)) / 3;
            // The noise level a cloud needs drops by one every six rows: above 140 at the top,
            // above 130 at row 60. Tripling y in the noise makes its cells a third as tall as they
            // are wide, which flattens the clouds.
            int density = n - 140 + y / 6;
            if (y > 20 && density > 0) {
                // The brightest cloud colour is reached at density 23. Where density is only 1 to
                // 3, the test below keeps about one pixel in four, which frays the cloud's edge.
                int cloud = dither(std::min(density * 5, int(CLOUD_COLOURS - 1) * 16), x, y);
                if (density > 3 || (hash(uint32_t(x), uint32_t(y), 3) & 3) == 0)
                    index = ramp(CLOUD, CLOUD_COLOURS, cloud);
            }
            c.set(x, y, index);
        }
}

// Lattice masts with a bank of lamps, rising behind the roof at the corners.
void draw_floodlight(canvas& c, int centre) {
    constexpr int HEAD_TOP = 24, HEAD_ROWS = 22, HEAD_HALF = 22;
    // The mast starts under the lamp bank and widens downwards, from 4 pixels either side of the
    // centre to 9 just above the roof.
    for (int y = HEAD_TOP + HEAD_ROWS; y < ROOF_TOP; ++y) {
        int half = 3 + (y - HEAD_TOP) / 20;
        for (int x = centre - half; x <= centre + half; ++x) {
            bool leg = x == centre - half || x == centre + half;
            // Two families of diagonals, 12 pixels apart, cross to form the lattice. Testing for a
            // remainder of zero works for negative offsets too.
            bool brace = (x - centre + y) % 12 == 0 || (x - centre - y) % 12 == 0;
            if (leg || brace) c.set(x, y, ramp(STEEL, RAMP, leg ? 4 : 2));
        }
    }
    // The back plate goes first and is two pixels larger on each side than the lamp bank, so a rim
    // remains once the lamps are painted over it.
    for (int y = HEAD_TOP - 2; y < HEAD_TOP + HEAD_ROWS + 2; ++y)
        for (int x = centre - HEAD_HALF - 2; x <= centre + HEAD_HALF + 2; ++x)
            c.set(x, y, ramp(STEEL, RAMP, 1));
    for (int y = 0; y < HEAD_ROWS; ++y)
        for (int x = -HEAD_HALF; x <= HEAD_HALF; ++x) {
            // Lamps are 4x4 squares on a 6-pixel grid. Adding HEAD_HALF keeps the remainder from
            // going negative left of the centre.
            bool lamp = (x + HEAD_HALF) % 6 < 4 && y % 6 < 4;
            // Brightest at the top centre, 15, fading to 15 - (3 + 3) = 9 in the bottom corners.
            int glow = 15 - (std::abs(x) / 6 + y / 6);
            c.set(centre + x, HEAD_TOP + y, lamp ? ramp(LAMP, RAMP, glow) : ramp(STEEL, RAMP, 0));
        }
}

void draw_roof(canvas& c) {
    for (int y = ROOF_TOP; y < ROOF_END; ++y)
        for (int x = 0; x < int(PANORAMA_WIDTH); ++x) {
            uint8_t index;
            if (y < FASCIA_END) {
                // The fascia: lit steel, a bright edge on top, panel seams.
                int shade = y == ROOF_TOP ? 15 : y == ROOF_TOP + 1 ? 12 : 10 - (y - ROOF_TOP) / 2;
                // The seams leave the two bright edge rows unbroken.
                if (x % 56 == 0 && y > ROOF_TOP + 1) shade -= 4;
                // The extra 8 sixteenths mixes each shade half and half with the next one up. On
                // the top row that would reach 16, which ramp clamps back to 15.
                index = ramp(STEEL, RAMP, dither(shade * 16 + 8, x, y));
                // Strip lights: ten columns out of every 70 in the fascia's last four rows.
                if (y >= FASCIA_END - 4 && x % 70 >= 30 && x % 70 < 40)
                    index = ramp(LAMP, RAMP, 15 - (y % 2) * 3);
            } else {
                // The underside in shadow, crossed by the trusses.
                int d = y - FASCIA_END;
                // x - d * 2 can fall to -48, and a negative remainder would always pass the "< 2"
                // test. Adding 6000, a multiple of 60, prevents that without shifting the pattern.
                bool truss = (x + d * 2) % 60 < 2 || (x - d * 2 + 6000) % 60 < 2 || d == 0 || d == 12;
                index = truss ? ramp(STEEL, RAMP, 3 - d / 10)
                              : ramp(SHADOW, SHADOW_COLOURS, dither(64 - d * 2, x, y));
            }
            c.set(x, y, index);
        }
}

// Seats are blue, with a red block in the middle of each tier.
uint8_t seat_colour(int x, int shade) {
    // draw_tier repeats this 150-column test for the home shirts; change both together so the red
    // supporters stay in the red seats.
    bool red = std::abs(x - int(PANORAMA_WIDTH) / 2) < 150;
    return ramp(red ? SEAT_RED : SEAT_BLUE, RAMP, shade);
}

// One tier of seats and spectators between rows top and end; rows of
// row_height pixels, one spectator per slot_width columns.
void draw_tier(canvas& c, int top, int end, int row_height, int slot_width, int aisle_every, uint32_t seed) {
    for (int y = top; y < end; ++y) {
        // The last row may be cut short: the upper tier's 58 pixel rows hold eleven full seat rows
        // of 5 and three pixel rows of a twelfth.
        int row = (y - top) / row_height, in_row = (y - top) % row_height;
        for (int x = 0; x < int(PANORAMA_WIDTH); ++x) {
            // Shifts the aisles by half their spacing, so that with a spacing of 150 the first one
            // covers columns 75..80 rather than the picture's left edge.
            int aisle_x = (x + aisle_every / 2) % aisle_every;
            if (aisle_x < 6) {
                // Steps: a lit tread and a darker riser on every row.
                int shade = in_row == 0 ? 10 : in_row < row_height / 2 ? 7 : 4;
                // The comparison counts as 1 on the aisle's two outer columns, making them one
                // shade darker.
                c.set(x, y, ramp(CONCRETE, CONCRETE_COLOURS, shade - (aisle_x == 0 || aisle_x == 5)));
                continue;
            }
            int slot = x / slot_width, in_slot = x % slot_width;
            // Hashed by slot and row, not by pixel, so all pixels of one spectator agree on the
            // same traits, each read from its own bits.
            uint32_t h = hash(uint32_t(slot), uint32_t(row), seed);
            int jitter = int(h >> 28 & 1);
            // Half the spectators sit one pixel lower. Their dy is -1 on the first pixel row,
            // which is neither head nor body and so falls through to shadow.
            int dy = in_row - int(h >> 29 & 1);
            // 226 of 256 hash values, about 88 percent of the seats.
            bool occupied = (h & 255) < 226;
            uint8_t index;
            if (in_row == row_height - 1) {
                index = seat_colour(x, 3);  // the seat row's front edge
            } else if (!occupied) {
                index = seat_colour(x, in_row == 0 ? 11 : 8 - in_row);
            } else {
                int head_x = in_slot - jitter;
                bool head = (head_x == 1 || head_x == 2) && dy >= 0 && dy < 2;
                // The slot's last column is left out, so a dark gap separates neighbours.
                bool body = dy >= 2 && in_slot < slot_width - 1;
                // Three spectators in four wear the home shirt, red in the middle block and blue
                // elsewhere; the rest draw from all the shirt colours.
                bool home_shirt = (h >> 8 & 3) != 0;
                uint8_t shirt = home_shirt
                                    ? (std::abs(x - int(PANORAMA_WIDTH) / 2) < 150 ? SHIRT + 0 : SHIRT + 1)
                                    : uint8_t(SHIRT + (h >> 12) % SHIRT_COLOURS);
                if (head)
                    index = dy == 0 && (h >> 16 & 1) ? uint8_t(HAIR + (h >> 17) % HAIR_COLOURS)
                                                     : uint8_t(SKIN + (h >> 20) % SKIN_COLOURS);
                else if (body)
                    index = shirt;
                else
                    index = ramp(SHADOW, SHADOW_COLOURS, 4 + in_row);
            }
            // Scattered pixels keep the crowd from looking printed.
            uint32_t grain = hash(uint32_t(x), uint32_t(y), seed + 7);
            // Replaces about one pixel in 32, seat edges included; the aisles were finished
            // earlier and stay untouched.
            if ((grain & 31) == 0) index = uint8_t(SKIN + (grain >> 8) % SKIN_COLOURS);
            c.set(x, y, index);
        }
    }
}

// The roof's shadow on the back of the upper tier, dithered in.
void shade_under_roof(canvas& c) {
    for (int y = ROOF_END; y < ROOF_END + 24; ++y)
        for (int x = 0; x < int(PANORAMA_WIDTH); ++x) {
            // Runs from 15 on the first row, where 15 of 16 pixels are covered, to 0 on the last,
            // where none are. This overwrites the seats, so the tier must already be drawn.
            int depth = (ROOF_END + 24 - y) * 15 / 24;
            if (depth > BAYER[y & 3][x & 3])
                c.set(x, y, ramp(SHADOW, SHADOW_COLOURS, 2 + (ROOF_END + 24 - y) / 6));
        }
}

void draw_text_line(canvas& c, std::string_view text, int x, int y, int scale, uint8_t index) {
    // Painting goes through canvas::set, so text reaching past the picture is cut off there.
    draw_text(text, x, y, scale, [&](int px, int py) { c.set(px, py, index); });
}

// The front of the upper tier: a concrete lip and a running message board.
void draw_balcony(canvas& c) {
    for (int y = UPPER_TIER_END; y < BALCONY_END; ++y)
        for (int x = 0; x < int(PANORAMA_WIDTH); ++x) {
            int d = y - UPPER_TIER_END;
            // Two lit rows of concrete form the lip, nine black rows the message board, and one
            // dark row closes the bottom.
            uint8_t index = d < 2    ? ramp(CONCRETE, CONCRETE_COLOURS, 11 - d * 2)
                            : d > 10 ? ramp(SHADOW, SHADOW_COLOURS, 1)
                                     : BLACK;
            c.set(x, y, index);
        }
    constexpr std::string_view MESSAGE = "WELCOME TO THE DEMO STADIUM   ";
    // One more glyph advance keeps successive copies of the message apart.
    int width = text_width(MESSAGE, 1) + int(GLYPH_ADVANCE);
    for (int x = 4; x < int(PANORAMA_WIDTH); x += width)
        draw_text_line(c, MESSAGE, x, UPPER_TIER_END + 3, 1, ramp(LAMP, RAMP, 13));
}

void draw_boards(canvas& c) {
    constexpr int PANEL = 112;
    // The last panel may reach past the right edge; canvas::set discards the excess.
    for (int p = 0; p * PANEL < int(PANORAMA_WIDTH); ++p) {
        const board_ad& ad = ADS[p % AD_COUNT];
        const uint8_t background = uint8_t(BOARD + 2 * ad.scheme), lettering = uint8_t(background + 1);
        for (int y = LOWER_TIER_END; y < BOARDS_END; ++y)
            for (int x = p * PANEL; x < (p + 1) * PANEL; ++x) {
                // Only the left side gets a dark column, since the next panel's left column closes
                // the right side.
                bool edge = y == LOWER_TIER_END || y == BOARDS_END - 1 || x == p * PANEL;
                c.set(x, y, edge ? ramp(SHADOW, SHADOW_COLOURS, 0) : background);
            }
        int left = p * PANEL + (PANEL - text_width(ad.word, 2)) / 2;
        draw_text_line(c, ad.word, left, LOWER_TIER_END + 2, 2, lettering);
    }
}

// Distance from (u, w) to the segment (u0, w0)-(u1, w1), with the unit
// normal at the nearest point in (nu, nw).
double segment_distance(double u, double w, double u0, double w0, double u1, double w1, double& nu,
                        double& nw) {
    double du = u1 - u0, dw = w1 - w0;
    // Projects the point onto the segment's line and clamps to its ends: 0 is the first end, 1 the
    // second. The two ends must differ, or this divides by zero.
    double t = std::clamp(((u - u0) * du + (w - w0) * dw) / (du * du + dw * dw), 0.0, 1.0);
    double pu = u - (u0 + t * du), pw = w - (w0 + t * dw);
    double d = std::hypot(pu, pw);
    // Between the ends the normal is perpendicular to the segment; beyond them it points from the
    // nearer end to the point. Exactly on an end there is no direction, and nu and nw keep the
    // caller's values.
    if (t > 0.0 && t < 1.0) {
        double len = std::hypot(du, dw);
        nu = -dw / len;
        nw = du / len;
    } else if (d > 0.0) {
        nu = pu / d;
        nw = pw / d;
    }
    return d;
}

// Distance from (u, w) to the circle, or to an arc of it limited to |u| <
// u_limit, with the radial normal.
double circle_distance(double u, double w, double cu, double cw, double r, double& nu, double& nw) {
    double du = u - cu, dw = w - cw, len = std::hypot(du, dw);
    // The centre has no radial direction, so nu and nw are left as they were.
    if (len > 0.0) {
        nu = du / len;
        nw = dw / len;
    }
    return std::fabs(len - r);
}

// The markings of a pitch. u runs along the length from the centre, w from
// the far touchline towards the camera. su and sw are metres per pixel.
bool on_marking(double u, double w, double su, double sw) {
    auto hit = [&](double d, double nu, double nw) {
        double pixels = d * std::hypot(nu / su, nw / sw);
        return d < LINE_HALF_WIDTH || pixels < 0.55;
    };
    double nu = 0, nw = 1, d;
    struct segment {
        double u0, w0, u1, w1;
    };
    const double mid = WIDTH / 2;
    const segment lines[] = {
        {-HALF_LENGTH, 0, HALF_LENGTH, 0},  // far touchline
        {0, 0, 0, WIDTH},                   // halfway line
    };
    // The distance call comes first in each test because it also fills in the normal that hit
    // needs.
    for (const segment& s : lines)
        if (d = segment_distance(u, w, s.u0, s.w0, s.u1, s.w1, nu, nw); hit(d, nu, nw)) return true;
    // Both halves are mirror images.
    double m = std::fabs(u);
    // Tested with m, so only the positive side is listed: u = -36 becomes 36, the front line of
    // the penalty area at 52.5 - 16.5.
    const segment half[] = {
        {HALF_LENGTH, 0, HALF_LENGTH, WIDTH},                                // goal line
        {HALF_LENGTH - 16.5, mid - 20.16, HALF_LENGTH - 16.5, mid + 20.16},  // penalty area
        {HALF_LENGTH - 16.5, mid - 20.16, HALF_LENGTH, mid - 20.16},
        {HALF_LENGTH - 16.5, mid + 20.16, HALF_LENGTH, mid + 20.16},
        {HALF_LENGTH - 5.5, mid - 9.16, HALF_LENGTH - 5.5, mid + 9.16},  // goal area
        {HALF_LENGTH - 5.5, mid - 9.16, HALF_LENGTH, mid - 9.16},
        {HALF_LENGTH - 5.5, mid + 9.16, HALF_LENGTH, mid + 9.16},
    };
    for (const segment& s : half)
        if (d = segment_distance(m, w, s.u0, s.w0, s.u1, s.w1, nu, nw); hit(d, nu, nw)) return true;
    if (d = circle_distance(u, w, 0, mid, 9.15, nu, nw); hit(d, nu, nw)) return true;
    // Only the part of the circle outside the penalty area is marked, between m = 32.35 and 36.
    if (m < HALF_LENGTH - 16.5)
        if (d = circle_distance(m, w, HALF_LENGTH - 11, mid, 9.15, nu, nw); hit(d, nu, nw)) return true;
    // The centre and penalty spots are filled discs measured in metres alone, with no minimum size
    // in pixels.
    if (std::hypot(u, w - mid) < 0.35 || std::hypot(m - (HALF_LENGTH - 11), w - mid) < 0.3) return true;
    return false;
}

void draw_pitch(canvas& c) {
    const double far_distance = FOCAL * CAMERA_HEIGHT / (FAR_TOUCHLINE_ROW - HORIZON_ROW);
    for (int y = BOARDS_END; y < int(DEMO_HEIGHT); ++y) {
        // Measured at the pixel's centre. The first pitch row gives 160.5, so the division below
        // never meets zero.
        const double row = y + 0.5 - HORIZON_ROW;
        const double z = FOCAL * CAMERA_HEIGHT / row;  // distance from the camera
        // Negative on the rows between the boards and the far touchline: the first pitch row lies
        // about 5.3 m behind it.
        const double w = far_distance - z;
        // sw is how far z changes from one row to the next, the derivative of FOCAL *
        // CAMERA_HEIGHT / row. It grows with the square of the distance, while su grows only in
        // proportion.
        const double su = z / FOCAL, sw = z * z / (FOCAL * CAMERA_HEIGHT);
        // Nearer grass is lit more brightly.
        const int light = 5 * 16 + (y - BOARDS_END) * 9 * 16 / int(DEMO_HEIGHT - BOARDS_END);
        for (int x = 0; x < int(PANORAMA_WIDTH); ++x) {
            const double u = (x + 0.5 - CENTRE_COLUMN) * su;
            // Mowing stripes 5.25 m wide, ten to each half's length. Measured on the ground, they
            // narrow with distance on screen.
            const bool stripe = static_cast<int>(std::floor((u + 200.0) / 5.25)) % 2 == 0;
            // The hash adds -8 to 7 sixteenths, up to half a shade of grain, before dithering.
            int shade = dither(light + int(hash(uint32_t(x), uint32_t(y), 11) & 15) - 8, x, y);
            if (w < 1.5) shade -= 3;  // the boards' shadow
            uint8_t index = ramp(stripe ? GRASS_LIGHT : GRASS_DARK, RAMP, shade);
            // The two cheap range tests spare on_marking for pixels that can't lie on a line.
            if (w > -LINE_HALF_WIDTH - sw && std::fabs(u) < HALF_LENGTH + 1 && on_marking(u, w, su, sw))
                index = uint8_t(LINE + std::clamp(shade / 4, 0, 3));
            c.set(x, y, index);
        }
    }
}

// Flags on the two far corners of the pitch, standing in front of the boards.
void draw_corner_flags(canvas& c) {
    const double far_distance = FOCAL * CAMERA_HEIGHT / (FAR_TOUCHLINE_ROW - HORIZON_ROW);
    const int foot = static_cast<int>(FAR_TOUCHLINE_ROW);
    for (int side : {-1, 1}) {
        // Projects the corner with the pitch's own perspective: 52.5 * 1000 / 112.5 puts it about
        // 467 pixels either side of the centre.
        const int x = static_cast<int>(CENTRE_COLUMN + side * HALF_LENGTH * FOCAL / far_distance);
        for (int y = foot - 14; y <= foot; ++y) c.set(x, y, ramp(CONCRETE, CONCRETE_COLOURS, 11));
        // The flag points away from the pitch and tapers from six pixels to four over its five
        // rows.
        for (int y = 0; y < 5; ++y)
            for (int dx = 1; dx <= 6 - y / 2; ++dx)
                c.set(x + side * dx, foot - 14 + y, ramp(LAMP, RAMP, 12 + (dx & 1)));
    }
}

}  // namespace

std::vector<uint8_t> demo_palette_vga() {
    // Zero-initialised, which makes index 0 the black that BLACK and a new canvas rely on.
    std::array<vga, 256> colours{};
    auto fill_ramp = [&](uint8_t first, unsigned count, vga from, vga to) {
        for (unsigned i = 0; i < count; ++i) {
            auto mix = [&](uint8_t a, uint8_t b) {
                // Weighted so both end colours come out exactly. Steel's red, 5 to 50 over 16
                // steps, gives (5 * 10 + 50 * 5) / 15 = 20 at step 5. The count must be at least
                // 2, or this divides by zero.
                return uint8_t((a * int(count - 1 - i) + b * int(i)) / int(count - 1));
            };
            colours[first + i] = {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)};
        }
    };
    fill_ramp(GREY, 15, {6, 6, 7}, {58, 58, 58});
    fill_ramp(SKY, SKY_COLOURS, {9, 20, 44}, {40, 52, 61});
    fill_ramp(CLOUD, CLOUD_COLOURS, {46, 52, 60}, {63, 63, 63});
    fill_ramp(STEEL, RAMP, {5, 6, 9}, {50, 52, 56});
    fill_ramp(SEAT_BLUE, RAMP, {3, 5, 16}, {20, 32, 60});
    fill_ramp(SEAT_RED, RAMP, {15, 2, 3}, {62, 18, 14});
    for (unsigned i = 0; i < sizeof CROWD / sizeof CROWD[0]; ++i) colours[SKIN + i] = CROWD[i];
    fill_ramp(GRASS_DARK, RAMP, {5, 16, 4}, {14, 38, 10});
    fill_ramp(GRASS_LIGHT, RAMP, {8, 22, 6}, {20, 48, 14});
    fill_ramp(LINE, 4, {46, 52, 46}, {63, 63, 63});
    fill_ramp(CONCRETE, CONCRETE_COLOURS, {16, 15, 14}, {50, 48, 45});
    for (unsigned i = 0; i < 32; ++i) colours[BOARD + i] = BOARDS[i];
    fill_ramp(LAMP, RAMP, {40, 38, 22}, {63, 63, 56});
    fill_ramp(SHADOW, SHADOW_COLOURS, {2, 2, 4}, {20, 20, 24});
    // The result is 768 bytes: red, green and blue for each index in order, still in 0..63.
    std::vector<uint8_t> bytes;
    for (const vga& c : colours) bytes.insert(bytes.end(), {c.r, c.g, c.b});
    return bytes;
}

// The order matters: masts stand on the sky, the roof's shadow needs the upper tier's seats
// beneath it, and the corner flags overlap both boards and pitch.
std::vector<uint8_t> draw_demo_panorama() {
    canvas c;
    draw_sky(c);
    draw_floodlight(c, 44);
    // Mirrors the left mast: column 44 counted from the right edge.
    draw_floodlight(c, int(PANORAMA_WIDTH) - 45);
    draw_roof(c);
    draw_tier(c, ROOF_END, UPPER_TIER_END, 5, 4, 150, 21);
    shade_under_roof(c);
    draw_balcony(c);
    // The lower tier is nearer, so its rows and spectators are a pixel larger; its own seed gives
    // it a different crowd.
    draw_tier(c, BALCONY_END, LOWER_TIER_END, 6, 5, 180, 22);
    draw_boards(c);
    draw_pitch(c);
    draw_corner_flags(c);
    return c.take();
}

}  // namespace demo_art
