// The demo's fourteen picture items: fractals, plasma, landscapes and pixel-art scenes, each in a
// palette of its own. The small slots get scenes of large flat areas, rows of one colour and few
// edges, since a PCX line costs two bytes for every run it holds.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/catalogue_table.h"
#include "demo_data.h"
#include "demo_generators.h"
#include "pcx_format.h"

namespace tl2::kit {

namespace {

struct Rgb {
  // Channels are plain ints so that blends and sine formulas can go below 0 or above 255 on the
  // way; SetRgb brings them back into range.
  int r;
  int g;
  int b;
};

// Sets one palette entry. A channel outside 0..255 saturates instead of wrapping in the cast to a
// byte: 300 becomes 255, not 44.
void SetRgb(IndexedImage& image, int index, Rgb c) {
  SetColour(image, index, static_cast<uint8_t>(std::clamp(c.r, 0, 255)),
            static_cast<uint8_t>(std::clamp(c.g, 0, 255)),
            static_cast<uint8_t>(std::clamp(c.b, 0, 255)));
}

// Entries first..first+count-1 blend from `from` to `to`.
void Ramp(IndexedImage& image, int first, int count, Rgb from, Rgb to) {
  for (int i = 0; i < count; ++i) {
    // Dividing by count - 1 makes the last entry exactly `to`; the max avoids a division by zero
    // when count is 1, which then yields just `from`. For 40 to 250 over 12 entries, i = 1 gives
    // 40 + 210 / 11 = 59.
    const int d = std::max(count - 1, 1);
    SetRgb(image, first + i,
           {from.r + (to.r - from.r) * i / d, from.g + (to.g - from.g) * i / d,
            from.b + (to.b - from.b) * i / d});
  }
}

void Plot(IndexedImage& image, int x, int y, uint8_t colour) {
  // Clipping is done here, so callers may pass points outside the picture. FillBelow relies on it
  // and checks only the top edge itself.
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  image.pixels[static_cast<size_t>(y) * image.width + x] = colour;
}

// Unlike Plot this has no bounds check, so the caller must keep x and y inside the picture.
uint8_t PixelAt(const IndexedImage& image, int x, int y) {
  return image.pixels[static_cast<size_t>(y) * image.width + x];
}

// Both ends are rounded to the nearest pixel and are inclusive. There is no clipping at this
// level: scenes pass spans that start left of column 0, and these go to FillRect as they are.
void HLine(IndexedImage& image, int y, double x0, double x1, uint8_t colour) {
  FillRect(image, {static_cast<int>(std::lround(x0)), y, static_cast<int>(std::lround(x1)), y},
           colour);
}

uint32_t Hash(int x, int y, int seed) {
  // The casts to unsigned come before the multiplications, so large products wrap modulo 2^32 as
  // the language defines, and negative coordinates are valid input too.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  // Products carry only towards the high bits, so the shifts fold the high half back down. Callers
  // use the low bits (a mask in Random01, a remainder in Stars) and would see patterns without
  // this.
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// 0..1, the same for the same arguments on every machine.
double Random01(int x, int y, int seed) {
  // Keeps 24 bits and divides by 2^24, so the result can be 0 but stays below 1. That is why
  // Random01 * width, cut to an int, is at most width - 1.
  return static_cast<double>(Hash(x, y, seed) & 0xFFFFFF) / double(0x1000000);
}

// Smooth one-dimensional noise, 0..1, with features `period` pixels apart.
double Noise1(double x, double period, int seed) {
  const double t = x / period;
  // floor, not a plain cast, keeps f in 0..1 for negative x as well; a cast would round towards
  // zero and mirror the noise around the origin.
  const int i = static_cast<int>(std::floor(t));
  const double f = t - i;
  // Smoothstep weight: its slope is zero at both ends, so neighbouring cells join without a kink.
  // With f = 0.25 the weight is 0.0625 * 2.5 = 0.156, less than the linear 0.25.
  const double s = f * f * (3 - 2 * f);
  return Random01(i, 0, seed) * (1 - s) + Random01(i + 1, 0, seed) * s;
}

// A ridge line: a few octaves of noise, 0..1.
double Ridge(double x, double period, int seed) {
  // Each octave has a third of the previous period and half its weight. The weights 4 + 2 + 1 add
  // up to the divisor 7, which keeps the sum in 0..1; the separate seeds stop the octaves from
  // repeating one another.
  return (Noise1(x, period, seed) * 4 + Noise1(x, period / 3, seed + 1) * 2 +
          Noise1(x, period / 9, seed + 2)) /
         7;
}

// Filled ellipse; `ry` already holds the mode's pixel aspect.
void Ellipse(IndexedImage& image, double cx, double cy, double rx, double ry, uint8_t colour) {
  for (int y = static_cast<int>(std::ceil(cy - ry)); y <= static_cast<int>(cy + ry); ++y) {
    const double t = (y - cy) / ry;
    // The cast of the last row rounds towards zero, so for an ellipse above the picture it can
    // give a row just outside the shape. Skipping it keeps the square root's argument from going
    // negative.
    if (t * t > 1) continue;
    const double half = rx * std::sqrt(1 - t * t);
    HLine(image, y, cx - half, cx + half, colour);
  }
}

// Filled polygon by scanlines (even-odd rule).
void Polygon(IndexedImage& image, const std::vector<std::pair<double, double>>& points,
             uint8_t colour) {
  // The extremes start reversed, so an empty point list gives a bottom above the top and the row
  // loop does not run.
  double top = 1e9;
  double bottom = -1e9;
  for (const auto& p : points) {
    top = std::min(top, p.second);
    bottom = std::max(bottom, p.second);
  }
  for (int y = std::max(0, static_cast<int>(top)); y <= std::min(image.height - 1.0, bottom); ++y) {
    // Rows are sampled at their centre, so a vertex on a whole row number never lies exactly on
    // the scan line.
    const double sy = y + 0.5;
    std::vector<double> xs;
    // The modulo joins the last point to the first: callers list each corner once and need not
    // close the outline.
    for (size_t i = 0; i < points.size(); ++i) {
      const auto& a = points[i];
      const auto& b = points[(i + 1) % points.size()];
      // An edge counts only if its ends lie on different sides of the scan line, with "on the
      // line" taken as above. A vertex shared by two edges is thus not counted twice where the
      // outline passes through, and horizontal edges drop out before the division by their zero
      // height.
      if ((a.second <= sy) == (b.second <= sy)) continue;
      xs.push_back(a.first + (sy - a.second) * (b.first - a.first) / (b.second - a.second));
    }
    std::sort(xs.begin(), xs.end());
    // A closed outline is crossed an even number of times, so the sorted crossings pair up as
    // entry and exit. HLine includes its right end; the - 1 leaves that column to a neighbouring
    // polygon that shares the edge.
    for (size_t i = 0; i + 1 < xs.size(); i += 2) HLine(image, y, xs[i], xs[i + 1] - 1, colour);
  }
}

// Rows from `top` to `bottom` in `count` bands of the entries first..first+count-1.
void BandedSky(IndexedImage& image, int top, int bottom, int first, int count) {
  for (int y = top; y <= bottom; ++y) {
    // Dividing by the number of rows, not by bottom - top, keeps the band below count. In the
    // sunset, 126 rows share 12 bands: row 11 gives 132 / 126 = 1 and row 125 gives 1500 / 126 =
    // 11, the last one. Bands may differ by a row in height.
    const int band = (y - top) * count / (bottom - top + 1);
    HLine(image, y, 0, image.width - 1, static_cast<uint8_t>(first + band));
  }
}

// Everything below the line `height(x)` down to `bottom` in one colour.
template <typename Height>
void FillBelow(IndexedImage& image, int bottom, uint8_t colour, Height height) {
  // `height` is called once per column and its result cut to an int. Filling down to `bottom`
  // paints over what is there, so scenes call this from the farthest layer to the nearest.
  for (int x = 0; x < image.width; ++x) {
    for (int y = std::max(0, static_cast<int>(height(x))); y <= bottom; ++y)
      Plot(image, x, y, colour);
  }
}

// Pixel art in text, the data file pictures/NAME.txt: each character is looked up in `keys`, its
// colour is first + position; '.' (or any character not in `keys`) stays transparent.
void Sprite(IndexedImage& image, int x, int y, int scale, std::string_view name,
            std::string_view keys, int first) {
  const std::string art = DemoText("pictures/" + std::string(name) + ".txt");
  int row = 0;
  int column = 0;
  for (char c : art) {
    if (c == '\n') {
      ++row;
      column = 0;
      // A newline occupies no cell; the column count has to restart without reaching the increment
      // at the end of the loop.
      continue;
    }
    const size_t key = keys.find(c);
    if (key != std::string_view::npos) {
      // One character becomes a block of scale by scale pixels. With scale 2 and x = 60, column 3
      // covers pixels 66 and 67.
      FillRect(image,
               {x + column * scale, y + row * scale, x + column * scale + scale - 1,
                y + row * scale + scale - 1},
               static_cast<uint8_t>(first + static_cast<int>(key)));
    }
    // Advances for unmatched characters too, so a transparent cell still takes up its space in the
    // row.
    ++column;
  }
}

// Position and shade depend only on the star's index and the seed. A higher count therefore adds
// stars and leaves the earlier ones where they were. `shades` must be at least 1, as it is a
// divisor.
void Stars(IndexedImage& image, int count, int bottom, int seed, uint8_t first, int shades) {
  for (int i = 0; i < count; ++i) {
    const int x = static_cast<int>(Random01(i, 1, seed) * image.width);
    const int y = static_cast<int>(Random01(i, 2, seed) * bottom);
    Plot(image, x, y, static_cast<uint8_t>(first + static_cast<int>(Hash(i, 3, seed) % shades)));
  }
}

// 320×200 is shown stretched to 4:3: a round shape is 5/6 as tall in pixels as it is wide.
constexpr double kWideAspect = 5.0 / 6.0;

// --- 151: a striped sun sinking into a still sea (the smallest slot: rows of one colour) ---
void DrawSunset(IndexedImage& image, int detail) {
  Ramp(image, 16, 12, {40, 0, 80}, {250, 100, 120});
  Ramp(image, 32, 8, {255, 240, 80}, {255, 90, 60});
  Ramp(image, 48, 6, {70, 20, 90}, {10, 0, 40});
  SetRgb(image, 60, {40, 0, 60});
  SetRgb(image, 61, {255, 150, 90});
  constexpr int kHorizon = 126;
  BandedSky(image, 0, kHorizon - 1, 16, 12);
  const double cx = 160;
  const double r = 64;
  // The sun stands a little above the horizon; gaps widen towards its foot.
  const double ry = r * kWideAspect;
  // The centre is at row 116 and the disc is about 53 pixels high on either side, so its lower
  // part would pass the horizon. The row loop ends at kHorizon and cuts it off there.
  const double cy = kHorizon - 10;
  const double top = cy - ry;
  for (int y = static_cast<int>(std::ceil(top)); y < kHorizon; ++y) {
    // t runs from about 1 at the top of the sun to 0 at the horizon; it drives both the gaps and
    // the colour.
    const double t = (kHorizon - y) / (kHorizon - top);
    // Stripes repeat every 12 rows, counted upwards from the horizon. The gap limit shrinks as t
    // grows, which leaves gaps of 6, 4 and 2 rows in the first three stripes; above t = 0.55 the
    // disc is solid.
    const int stripe = (kHorizon - y) % 12;
    if (t < 0.55 && stripe < static_cast<int>((0.55 - t) * 16)) continue;
    const double ty = (y - cy) / ry;
    const double half = r * std::sqrt(std::max(0.0, 1 - ty * ty));
    HLine(image, y, cx - half, cx + half,
          static_cast<uint8_t>(32 + std::clamp(static_cast<int>(7 * (1 - t)), 0, 7)));
  }
  // Distant hills on either side of the sun.
  for (int side = 0; side < 2; ++side) {
    const double edge = side == 0 ? 20 : 300;
    // Each step of detail raises the hills by 3 rows. Their outer halves lie beyond the picture:
    // the left one spans columns -70 to 110.
    const double peak = kHorizon - 18 - detail * 3;
    Polygon(image, {{edge - 90, kHorizon}, {edge, peak}, {edge + 90, kHorizon}}, 60);
  }
  BandedSky(image, kHorizon, 199, 48, 6);
  // The step is 5, 4 or 3 rows; the min keeps detail 3 at the same step as detail 2. The glints
  // narrow from about 50 pixels either side at the horizon to 32 at the bottom, and the row number
  // seeds their sideways shift.
  for (int y = kHorizon + 3; y < 200; y += 5 - std::min(detail, 2)) {
    const double spread = 50 - (y - kHorizon) * 0.25;
    const double wobble = Random01(y, 0, 151) * 14 - 7;
    HLine(image, y, cx - spread + wobble, cx + spread + wobble, 61);
  }
}

// --- 130: a ringed planet and its moon in a star field ---
void DrawRingedPlanet(IndexedImage& image, int detail) {
  Ramp(image, 16, 8, {230, 190, 120}, {150, 80, 40});
  Ramp(image, 24, 8, {90, 60, 40}, {40, 25, 20});
  Ramp(image, 32, 4, {200, 200, 210}, {110, 110, 130});
  Ramp(image, 40, 4, {120, 120, 140}, {255, 255, 255});
  SetRgb(image, 48, {160, 170, 190});
  SetRgb(image, 49, {60, 64, 80});
  Stars(image, 40 + detail * 40, 200, 130, 40, 4);
  const double cx = 170;
  const double cy = 100;
  const double r = 62;
  const double ringRx = 125;
  const double ringRy = 22;
  // Draws half of the ring per call. The far half must come before the planet and the near half
  // after it, or the ring would not appear to pass behind and in front of the disc.
  auto ring = [&](bool front) {
    for (int y = static_cast<int>(cy - ringRy); y <= cy + ringRy; ++y) {
      if (front != (y >= cy)) continue;
      const double t = (y - cy) / ringRy;
      const double outer = ringRx * std::sqrt(std::max(0.0, 1 - t * t));
      const double ti = (y - cy) / (ringRy * 0.7);
      // The hole is an ellipse of 0.7 times the size. Rows above or below it get inner = 0 and are
      // drawn as one unbroken span.
      const double inner = ti * ti < 1 ? ringRx * 0.7 * std::sqrt(1 - ti * ti) : 0;
      // Pairs of rows alternate between two entries: 32 and 33 for the near half, the darker 34
      // and 35 for the far half.
      const uint8_t c = static_cast<uint8_t>(32 + (y + 200) % 4 / 2 + (front ? 0 : 2));
      if (inner > 0) {
        HLine(image, y, cx - outer, cx - inner, c);
        HLine(image, y, cx + inner, cx + outer, c);
      } else {
        HLine(image, y, cx - outer, cx + outer, c);
      }
    }
  };
  ring(false);
  for (int y = static_cast<int>(cy - r * kWideAspect); y <= cy + r * kWideAspect; ++y) {
    const double t = (y - cy) / (r * kWideAspect);
    if (t * t > 1) continue;
    const double half = r * std::sqrt(1 - t * t);
    // t + 1 runs from 0 to 2, giving seven steps from pole to pole; the small sine makes the band
    // edges uneven and can push the value out of range, hence the clamp below.
    const int band = static_cast<int>((t + 1) * 3.5 + 0.3 * std::sin(y * 0.4));
    // The whole row is painted in day colours, then its right part again in the night ramp, 8
    // entries higher, so the bands continue across the shadow. The term t * 20 moves the boundary
    // left on lower rows and so tilts it; at the middle row it starts at 170 + 62 * 0.35, about
    // column 192.
    HLine(image, y, cx - half, cx + half, static_cast<uint8_t>(16 + std::clamp(band, 0, 7)));
    // The night side: the light comes from the upper left.
    HLine(image, y, cx + half * 0.35 - t * 20, cx + half,
          static_cast<uint8_t>(24 + std::clamp(band, 0, 7)));
  }
  ring(true);
  // The dark ellipse is drawn second and shifted right, which leaves a lit crescent on the moon's
  // left side.
  Ellipse(image, 52, 40, 16, 16 * kWideAspect, 48);
  Ellipse(image, 58, 42, 12, 13 * kWideAspect, 49);
}

// --- 13: mountain ranges at dusk over a lake, 640×480 in a small slot ---
void DrawMountains(IndexedImage& image, int detail) {
  Ramp(image, 16, 16, {20, 30, 90}, {250, 170, 110});
  Ramp(image, 40, 4, {150, 100, 140}, {40, 30, 70});
  SetRgb(image, 48, {255, 230, 150});
  SetRgb(image, 49, {240, 240, 255});
  Ramp(image, 56, 6, {180, 120, 120}, {30, 30, 80});
  constexpr int kShore = 360;
  BandedSky(image, 0, kShore - 1, 16, 16);
  // Equal radii give a round disc here, as 640×480 has square pixels on a 4:3 screen. It is
  // painted before the ranges so that they can cover its foot.
  Ellipse(image, 430, 150, 46, 46, 48);
  const int peaks = 2 + detail;
  for (int layer = 0; layer < 4; ++layer) {
    const double top = 150 + layer * 50;
    const double height = 130 - layer * 25;
    // More detail means shorter features and so more peaks: for the far range the period is 900 /
    // 2 / 2 * 3 = 675 pixels at detail 0 and 270 at detail 3.
    const double period = 900.0 / (layer + 2) / peaks * 3;
    const auto colour = static_cast<uint8_t>(40 + layer);
    FillBelow(image, kShore - 1, colour, [&](int x) {
      // The noise gathers around 0.5, so it is stretched by 2.2 and clamped to use the full
      // height. The far range then stays within rows 150 to 280 and the nearest within 300 to 355,
      // above the shore. The offset of 977 per layer makes each range read another part of the
      // noise.
      const double ridge =
          std::clamp((Ridge(x + layer * 977, period, 13 + layer) - 0.5) * 2.2, -0.5, 0.5);
      return top + height * (0.5 - ridge);
    });
  }
  // Snow on the peaks of the far range: a cap under each ridge point above the snow line.
  for (int x = 0; x < image.width; ++x) {
    // Finds the far range by its colour, entry 40, so this has to run after all layers are drawn
    // and that entry must not be used for anything higher up in the picture. In a column where the
    // range is hidden, the search ends at kShore and no snow is painted.
    int top = 0;
    while (top < kShore && PixelAt(image, x, top) != 40) ++top;
    // The cap is at most 16 rows deep and ends above row 222, so low ridges stay bare. Testing
    // each pixel again keeps the snow off a nearer range that starts within those rows.
    for (int y = top; y < std::min(top + 16, 222); ++y) {
      if (PixelAt(image, x, y) == 40) Plot(image, x, y, 49);
    }
  }
  BandedSky(image, kShore, 479, 56, 6);
  for (int y = kShore + 4; y < 480; y += 9 - detail) {
    const double spread = 40 - (y - kShore) * 0.2;
    HLine(image, y, 430 - spread, 430 + spread, 48);
  }
}

// --- 55: pyramids under the moon, the flattest of the large pictures ---
void DrawPyramids(IndexedImage& image, int detail) {
  Ramp(image, 16, 10, {5, 5, 30}, {40, 50, 110});
  Ramp(image, 32, 4, {200, 160, 100}, {120, 90, 60});
  SetRgb(image, 40, {210, 180, 120});
  SetRgb(image, 41, {110, 80, 60});
  SetRgb(image, 42, {180, 150, 100});
  SetRgb(image, 43, {90, 65, 50});
  SetRgb(image, 48, {250, 250, 220});
  SetRgb(image, 49, {200, 200, 230});
  constexpr int kHorizon = 330;
  BandedSky(image, 0, kHorizon - 1, 16, 10);
  Stars(image, 20 + detail * 30, 260, 55, 48, 2);
  Ellipse(image, 500, 90, 34, 34, 48);
  BandedSky(image, kHorizon, 479, 32, 4);
  auto pyramid = [&](double cx, double base, double half, double height, uint8_t lit,
                     uint8_t dark) {
    // The apex sits a tenth of the half width to the right. Both faces are built from the same
    // apex and foot point, so they meet along one edge without a gap.
    const double apexX = cx + half * 0.1;
    Polygon(image, {{cx - half, base}, {apexX, base - height}, {cx + half * 0.35, base}}, lit);
    Polygon(image, {{cx + half * 0.35, base}, {apexX, base - height}, {cx + half, base}}, dark);
  };
  // The farther pyramid goes first because the nearer one overlaps it between columns 300 and 410.
  // Both bases lie below the horizon at 330, so they stand on the sand.
  pyramid(420, 350, 120, 130, 42, 43);
  pyramid(220, 380, 190, 230, 40, 41);
}

// --- 49: the Mandelbrot set in bands of escape time ---
void DrawMandelbrot(IndexedImage& image, int detail) {
  for (int i = 0; i < 64; ++i) {
    // Dividing by 64 rather than 63 makes the ramp a full turn, so the last entry leads smoothly
    // back to the first when the bands wrap around.
    const double t = i / 64.0 * 6.2832;
    SetRgb(image, 16 + i,
           {static_cast<int>(128 + 120 * std::sin(t - 1.57)),
            static_cast<int>(110 + 100 * std::sin(t - 0.6)),
            static_cast<int>(150 + 100 * std::sin(t + 1.2))});
  }
  // Iteration counts are grouped by 5 at detail 0 and by 2 at detail 3. Wider groups give fewer
  // colour changes along a row and a shorter PCX.
  const int quantum = 5 - detail;
  constexpr int kMaxIterations = 160;
  const double scale = 3.0 / image.width;
  for (int py = 0; py < image.height; ++py) {
    for (int px = 0; px < image.width; ++px) {
      const double cr = -0.65 + (px - image.width / 2.0) * scale;
      // Division by the pixel aspect makes a vertical step larger than a horizontal one, which
      // keeps the set in proportion on the stretched screen.
      const double ci = (py - image.height / 2.0) * scale / kWideAspect;
      double zr = 0;
      double zi = 0;
      int n = 0;
      while (n < kMaxIterations && zr * zr + zi * zi < 4) {
        // The new real part waits in t because the imaginary part on the next line still needs the
        // old zr.
        const double t = zr * zr - zi * zi + cr;
        zi = 2 * zr * zi + ci;
        zr = t;
        ++n;
      }
      // Points that never escape get entry 0, which this scene leaves as BlankImage made it.
      // Others step 3 entries per group; since 3 and 64 have no common factor, wrapping eventually
      // visits the whole ramp. With quantum 2, n = 10 gives 16 + 15 = 31.
      Plot(image, px, py,
           n == kMaxIterations ? 0 : static_cast<uint8_t>(16 + (n / quantum * 3) % 64));
    }
  }
}

// --- 53: a filled Julia set, its inside one calm colour ---
void DrawJulia(IndexedImage& image, int detail) {
  for (int i = 0; i < 48; ++i) {
    const double t = i / 47.0;
    SetRgb(image, 16 + i,
           {static_cast<int>(40 + 215 * std::sqrt(t)), static_cast<int>(10 + 230 * t * t),
            static_cast<int>(30 + 60 * t * t * t)});
  }
  SetRgb(image, 1, {30, 0, 50});
  const int quantum = 6 - detail;
  constexpr int kMaxIterations = 120;
  const double scale = 3.2 / image.width;
  for (int py = 0; py < image.height; ++py) {
    for (int px = 0; px < image.width; ++px) {
      // Here the pixel is the starting value of z and the added constant is the same for the whole
      // picture, the reverse of the Mandelbrot loop above.
      double zr = (px - image.width / 2.0) * scale;
      double zi = (py - image.height / 2.0) * scale;
      int n = 0;
      while (n < kMaxIterations && zr * zr + zi * zi < 4) {
        const double t = zr * zr - zi * zi - 0.123;
        zi = 2 * zr * zi + 0.745;
        zr = t;
        ++n;
      }
      // Each group moves 5 entries up the ramp and the min stops at its end, so slow escapes share
      // the brightest colour rather than wrapping. With quantum 3, n = 30 gives 50, held at 47.
      Plot(image, px, py,
           n == kMaxIterations ? 1 : static_cast<uint8_t>(16 + std::min(47, n / quantum * 5)));
    }
  }
}

// --- 50: plasma of four waves in a cycling rainbow ---
void DrawPlasma(IndexedImage& image, int detail) {
  // Detail sets the number of colours, from 8 to 20. The ramp is a full turn over exactly that
  // many entries, so it has no seam where the levels wrap.
  const int levels = 8 + detail * 4;
  for (int i = 0; i < levels; ++i) {
    const double t = i * 6.2832 / levels;
    SetRgb(
        image, 16 + i,
        {static_cast<int>(128 + 127 * std::sin(t)), static_cast<int>(128 + 127 * std::sin(t + 2.1)),
         static_cast<int>(128 + 127 * std::sin(t + 4.2))});
  }
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const double dx = x - 220.0;
      // Undoes the pixel aspect so that the rings around (220, 70) look round on screen.
      const double dy = (y - 70.0) / kWideAspect;
      const double v = std::sin(x / 37.0) + std::sin(y / 23.0) + std::sin((x + y) / 41.0) +
                       std::sin(std::sqrt(dx * dx + dy * dy) / 19.0);
      // Four sines add up to -4..4, which is mapped to two passes through the palette. With 20
      // levels, v = 1 gives 0.625 * 40 = 25, folded to 5. The remainder also catches the top
      // value, which would otherwise land past the last level.
      const int level = static_cast<int>((v + 4) / 8 * levels * 2) % levels;
      Plot(image, x, y, static_cast<uint8_t>(16 + level));
    }
  }
}

// --- 51: green hills, a lake and fir trees under summer clouds ---
void DrawValley(IndexedImage& image, int detail) {
  Ramp(image, 16, 10, {60, 110, 220}, {190, 220, 250});
  SetRgb(image, 30, {255, 255, 255});
  SetRgb(image, 31, {210, 220, 235});
  Ramp(image, 32, 3, {120, 140, 190}, {80, 120, 90});
  Ramp(image, 36, 4, {110, 180, 70}, {40, 110, 40});
  SetRgb(image, 40, {20, 70, 35});
  SetRgb(image, 41, {90, 60, 30});
  Ramp(image, 44, 4, {100, 150, 220}, {50, 90, 170});
  SetRgb(image, 48, {230, 220, 190});
  SetRgb(image, 49, {180, 50, 40});
  SetRgb(image, 50, {255, 230, 120});
  BandedSky(image, 0, 119, 16, 10);
  for (int i = 0; i < 4; ++i) {
    // The clouds are 80 pixels apart with up to 30 of random shift, which spreads them over the
    // whole width. The grey underside is drawn first, so the two white puffs cover its upper part.
    const double cx = 40 + i * 80 + Random01(i, 0, 51) * 30;
    const double cy = 20 + Random01(i, 1, 51) * 30;
    Ellipse(image, cx, cy + 4, 30, 8, 31);
    Ellipse(image, cx - 10, cy, 16, 10, 30);
    Ellipse(image, cx + 10, cy - 3, 18, 11, 30);
  }
  for (int layer = 0; layer < 3; ++layer) {
    const double base = 80 + layer * 25;
    FillBelow(image, 199, static_cast<uint8_t>(32 + layer), [&](int x) {
      // The far layer starts somewhere in rows 80 to 120 and the sky ends at 119, so no blank row
      // can show between them. Each nearer layer begins 25 rows lower and has shorter features.
      return base + 40 * (1 - Ridge(x + layer * 300, 140 - layer * 30, 51 + layer));
    });
  }
  Ellipse(image, 190, 168, 110, 18, 44);
  Ellipse(image, 190, 166, 96, 12, 45);
  // The two meadow strips come after the lake and cover parts of its lower shore.
  FillBelow(image, 199, 37, [](int x) { return 185 + 10 * std::sin(x / 30.0); });
  FillBelow(image, 199, 38, [](int x) { return 194 + 4 * std::sin(x / 17.0); });
  // A cottage by the lake, fir trees on the banks left and right of it.
  FillRect(image, {236, 146, 262, 162}, 48);
  Polygon(image, {{230, 147}, {249, 132}, {268, 147}}, 49);
  FillRect(image, {246, 153, 251, 162}, 41);
  FillRect(image, {254, 150, 259, 154}, 50);
  FillRect(image, {257, 133, 260, 140}, 41);
  const int trees = 8 + detail * 5;
  for (int i = 0; i < trees; ++i) {
    // Even trees stand in columns 0 to 90, odd ones from 280 to 320, which keeps the trunks clear
    // of the lake's middle and the cottage.
    const double x = i % 2 == 0 ? Random01(i, 5, 51) * 90 : 280 + Random01(i, 5, 51) * 40;
    const double base = 150 + Random01(i, 6, 51) * 45;
    const double h = 22 + Random01(i, 7, 51) * 18;
    FillRect(image,
             {static_cast<int>(x) - 1, static_cast<int>(base - 4), static_cast<int>(x) + 1,
              static_cast<int>(base)},
             41);
    // The crown reaches down over the top of the trunk drawn before it, so no gap shows between
    // them.
    Polygon(image, {{x - h / 3, base - 3}, {x, base - h}, {x + h / 3, base - 3}}, 40);
  }
}

// --- 52: a castle on its hill under a full moon ---
void DrawCastle(IndexedImage& image, int detail) {
  Ramp(image, 16, 8, {5, 5, 25}, {40, 50, 100});
  SetRgb(image, 30, {250, 250, 210});
  SetRgb(image, 31, {200, 200, 220});
  SetRgb(image, 32, {25, 25, 40});
  SetRgb(image, 33, {15, 30, 25});
  SetRgb(image, 34, {255, 200, 60});
  SetRgb(image, 35, {35, 35, 55});
  BandedSky(image, 0, 199, 16, 8);
  Stars(image, 30 + detail * 25, 140, 52, 31, 1);
  Ellipse(image, 250, 45, 26, 26 * kWideAspect, 30);
  // A parabola with its top at (150, 150); it falls to row 177 at the left edge. At the outer
  // towers it is near row 154, so walls filled down to row 160 are rooted in the hill.
  FillBelow(image, 199, 33, [](int x) { return 150 + 0.0012 * (x - 150) * (x - 150); });
  struct Tower {
    int left, right, top;
  };
  // Fields are left, right and top. The second entry is the wide curtain wall; overlaps need no
  // particular order because everything here is filled with the same entry.
  constexpr std::array<Tower, 5> kTowers = {
      {{90, 110, 70}, {110, 190, 105}, {130, 150, 55}, {190, 210, 80}, {150, 170, 90}}};
  for (const Tower& t : kTowers) {
    FillRect(image, {t.left, t.top, t.right, 160}, 32);
    // Battlements 4 pixels wide with gaps of 2. The condition admits whole ones only: on the tower
    // from 90 to 110 they start at 90, 96 and 102, and one at 108 would stick out.
    for (int x = t.left; x + 3 <= t.right; x += 6)
      FillRect(image, {x, t.top - 5, x + 3, t.top}, 32);
  }
  Polygon(image, {{128, 55}, {140, 28}, {152, 55}}, 35);
  for (int i = 0; i < 3 + detail * 2; ++i) {
    // Windows go round the five towers in turn. From the sixth on, i / 5 is 1, which puts the
    // second window 4 pixels right of and 14 below the first, so they do not coincide.
    const Tower& t = kTowers[i % kTowers.size()];
    const int x = (t.left + t.right) / 2 - 2 + (i / 5) * 4;
    const int y = t.top + 12 + (i / 5) * 14;
    FillRect(image, {x, y, x + 3, y + 6}, 34);
  }
  FillRect(image, {143, 140, 157, 160}, 35);
}

// --- 54: under the sea: light rays, weed, fish and bubbles ---
void DrawUnderwater(IndexedImage& image, int detail) {
  Ramp(image, 16, 10, {40, 140, 200}, {5, 25, 70});
  Ramp(image, 28, 3, {80, 170, 220}, {60, 150, 210});
  Ramp(image, 32, 3, {220, 200, 140}, {160, 140, 90});
  Ramp(image, 36, 3, {40, 160, 70}, {20, 100, 50});
  // Two kinds of fish, each body, eye white and pupil; then the bubbles.
  SetRgb(image, 40, {255, 140, 30});
  SetRgb(image, 41, {255, 255, 255});
  SetRgb(image, 42, {0, 0, 0});
  SetRgb(image, 43, {255, 220, 60});
  SetRgb(image, 44, {255, 255, 255});
  SetRgb(image, 45, {0, 0, 0});
  SetRgb(image, 46, {180, 230, 250});
  BandedSky(image, 0, 199, 16, 10);
  // Each ray has an entry of its own, 28 to 30, and leans right on its way down to row 140. They
  // are painted over the water but before anything that swims in it.
  for (int i = 0; i < 3; ++i) {
    const double x = 60 + i * 90;
    Polygon(image, {{x, 0}, {x + 24, 0}, {x + 70, 140}, {x + 40, 140}},
            static_cast<uint8_t>(28 + i));
  }
  FillBelow(image, 199, 32, [](int x) { return 170 + 6 * std::sin(x / 25.0); });
  FillBelow(image, 199, 33, [](int x) { return 184 + 4 * std::sin(x / 13.0 + 1); });
  for (int i = 0; i < 5 + detail * 2; ++i) {
    const double x0 = 15 + Random01(i, 0, 54) * 290;
    const double h = 40 + Random01(i, 1, 54) * 60;
    // y counts upwards from the root at row 178, which lies on the sand drawn earlier. Adding i to
    // the phase keeps the stalks from swaying in step.
    for (int y = 0; y < h; ++y) {
      const double x = x0 + 4 * std::sin(y / 8.0 + i);
      HLine(image, 178 - y, x - 2, x + 2, static_cast<uint8_t>(36 + i % 3));
    }
  }
  for (int i = 0; i < 2 + detail; ++i) {
    const int x = 30 + static_cast<int>(Random01(i, 2, 54) * 240);
    const int y = 40 + static_cast<int>(Random01(i, 3, 54) * 100);
    // The keys map to three consecutive entries, so the base selects the kind of fish: 'o', 'w'
    // and 'k' are 40, 41 and 42 for even fish and 43, 44 and 45 for odd ones. The order of those
    // entries must match the keys.
    Sprite(image, x, y, 2, "fish", "owk", i % 2 == 0 ? 40 : 43);
  }
  for (int i = 0; i < 6 + detail * 3; ++i) {
    const double x = 200 + Random01(i, 4, 54) * 40;
    const double y = 20 + i * 14 + Random01(i, 5, 54) * 8;
    Ellipse(image, x, y, 2.5, 2.5 * kWideAspect, 46);
  }
}

// --- 81: a picture from the game: a knight on the castle road, with the score line ---
void DrawGameScreen(IndexedImage& image, int detail) {
  Ramp(image, 16, 6, {90, 150, 255}, {170, 210, 255});
  SetRgb(image, 24, {255, 255, 255});
  SetRgb(image, 25, {110, 180, 90});
  SetRgb(image, 26, {70, 140, 70});
  SetRgb(image, 27, {150, 90, 50});
  SetRgb(image, 28, {100, 55, 30});
  SetRgb(image, 29, {60, 30, 20});
  SetRgb(image, 30, {255, 210, 40});
  SetRgb(image, 31, {0, 0, 0});
  SetRgb(image, 32, {230, 230, 240});
  // Knight: helmet, visor, skin, armour, detail, sword, boots, trousers.
  SetRgb(image, 40, {170, 170, 190});
  SetRgb(image, 41, {40, 40, 60});
  SetRgb(image, 42, {240, 190, 150});
  SetRgb(image, 43, {60, 90, 200});
  SetRgb(image, 44, {250, 220, 60});
  SetRgb(image, 45, {220, 220, 230});
  SetRgb(image, 46, {90, 60, 40});
  SetRgb(image, 47, {60, 60, 90});
  SetRgb(image, 50, {80, 200, 60});
  SetRgb(image, 51, {255, 255, 255});
  SetRgb(image, 52, {0, 0, 0});
  SetRgb(image, 53, {120, 130, 160});
  SetRgb(image, 54, {40, 120, 50});
  constexpr int kHud = 16;
  FillRect(image, {0, 0, image.width - 1, kHud - 1}, 31);
  DrawText(image, 8, 4, "SCORE 004850", 24);
  DrawText(image, 136, 4, "\x03\x03\x03", 30);
  DrawText(image, 200, 4, "SZINT 1-2", 24);
  BandedSky(image, kHud, 175, 16, 6);
  for (int i = 0; i < 3; ++i) {
    const double cx = 40 + i * 100;
    const double cy = 40 + (i % 2) * 20;
    Ellipse(image, cx, cy, 22, 7, 24);
    Ellipse(image, cx + 8, cy - 5, 12, 7, 24);
  }
  FillBelow(image, 175, 26, [](int x) { return 120 + 25 * std::cos(x / 40.0); });
  FillBelow(image, 175, 25, [](int x) { return 145 + 15 * std::cos(x / 23.0 + 2); });
  constexpr int kTile = 16;
  // Note the different units: tx counts tiles, while ty is a pixel row and need not be a multiple
  // of 16.
  auto brick = [&](int tx, int ty) {
    const int x = tx * kTile;
    const int y = ty;
    FillRect(image, {x, y, x + kTile - 1, y + kTile - 1}, 27);
    FillRect(image, {x, y + 7, x + kTile - 1, y + 8}, 28);
    // The vertical joints swap sides between the upper and lower half and from one row of tiles to
    // the next. For ty = 180, 180 / 16 = 11 is odd, so the joint is at x + 8 above and x below;
    // for 196 it is the other way round.
    FillRect(image, {x + (ty / kTile % 2) * 8, y, x + (ty / kTile % 2) * 8, y + 7}, 28);
    FillRect(image, {x + 8 - (ty / kTile % 2) * 8, y + 8, x + 8 - (ty / kTile % 2) * 8, y + 15},
             28);
    FillRect(image, {x, y + kTile - 1, x + kTile - 1, y + kTile - 1}, 29);
  };
  for (int tx = 0; tx < image.width / kTile; ++tx) {
    FillRect(image, {tx * kTile, 176, tx * kTile + kTile - 1, 179}, 25);
    // The road starts at row 180, so on a 200-row screen the second row of tiles, at 196, extends
    // past the bottom edge.
    for (int y = 180; y < image.height; y += kTile) brick(tx, y);
  }
  // A floating platform of four tiles, columns 160 to 223, with its own strip of grass on top.
  for (int tx = 10; tx < 14; ++tx) brick(tx, 112);
  FillRect(image, {10 * kTile, 110, 14 * kTile - 1, 111}, 25);
  for (int i = 0; i < 2 + detail; ++i) {
    // At detail 3 the fifth disc is centred at 226 - 0 * 14 only in name of spacing: the row stays
    // above the platform.
    const double x = 170 + i * 14;
    Ellipse(image, x, 96, 4, 5, 30);
    FillRect(image, {static_cast<int>(x), 93, static_cast<int>(x), 99}, 44);
  }
  // Bushes along the road and a distant keep on the hills.
  FillRect(image, {252, 108, 272, 150}, 53);
  FillRect(image, {242, 122, 252, 150}, 53);
  // One loop serves both parts of the keep: battlements left of column 252 belong to the low wall
  // and start at 118, the rest crown the tall tower and start at 104.
  for (int x = 242; x <= 268; x += 6) FillRect(image, {x, x < 252 ? 118 : 104, x + 3, 122}, 53);
  FillRect(image, {260, 118, 263, 124}, 31);
  for (int i = 0; i < 3; ++i) {
    const double x = 30 + i * 95.0;
    Ellipse(image, x, 172, 14, 8, 54);
    Ellipse(image, x + 10, 170, 10, 8, 54);
  }
  Sprite(image, 60, 148, 2, "knight", "hvsadsbc", 40);
  Sprite(image, 120, 162, 2, "slime", "gwk", 50);
}

// --- 128: a portrait: a woman with dark hair against a warm backdrop ---
void DrawPortraitWoman(IndexedImage& image, int detail) {
  (void)detail;
  // Detail has no effect on this scene, so its packed size is the same at each level. The ramps
  // are kept apart: backdrop 16 to 55, skin 60 to 91, hair 96 to 119, blouse 124 to 147, single
  // colours from 150.
  Ramp(image, 16, 40, {90, 40, 30}, {220, 160, 90});
  Ramp(image, 60, 32, {110, 60, 50}, {250, 205, 175});
  Ramp(image, 96, 24, {10, 5, 5}, {90, 50, 30});
  Ramp(image, 124, 24, {20, 40, 70}, {80, 140, 190});
  SetRgb(image, 150, {255, 255, 255});
  SetRgb(image, 151, {40, 70, 60});
  SetRgb(image, 152, {150, 50, 60});
  SetRgb(image, 153, {10, 10, 10});
  const int w = image.width;
  const int h = image.height;
  const double hx = w / 2.0;
  const double hy = 195;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Brightness falls with the distance from a point at 35% of the width and 30% of the height.
      // The random share of up to 0.03 is worth about one of the 40 entries and breaks up the
      // edges between them.
      const double d = std::hypot(x - w * 0.35, y - h * 0.3) / (h * 0.8);
      const double dither = Random01(x, y, 128) * 0.03;
      Plot(image, x, y,
           static_cast<uint8_t>(16 + std::clamp(static_cast<int>((1 - d - dither) * 40), 0, 39)));
    }
  }
  // Shades an ellipse as if it were a solid ball: nx, ny and nz form the surface normal, and the
  // light comes from the upper left in front. At the centre the light is 0.2 + 0.8 * 0.77 = 0.816,
  // so the face with 32 entries from 60 gets 60 + 25 = 85 there.
  auto shade = [&](double cx, double cy, double rx, double ry, int first, int count) {
    for (int y = static_cast<int>(cy - ry); y <= cy + ry; ++y) {
      for (int x = static_cast<int>(cx - rx); x <= cx + rx; ++x) {
        const double nx = (x - cx) / rx;
        const double ny = (y - cy) / ry;
        const double rr = nx * nx + ny * ny;
        if (rr > 1) continue;
        const double nz = std::sqrt(1 - rr);
        const double light = std::clamp(0.2 + 0.8 * (-0.5 * nx - 0.4 * ny + 0.77 * nz), 0.0, 1.0);
        Plot(image, x, y, static_cast<uint8_t>(first + static_cast<int>(light * (count - 1))));
      }
    }
  };
  // From here on the order is back to front: each shape covers part of the one before, such as the
  // face over the neck and the crown, and the fringe over the face.
  shade(hx, hy + 90, 100, 200, 96, 24);  // long hair behind
  shade(hx, 470, 160, 130, 124, 24);     // shoulders in a blue blouse
  // The neck, lit from the left like the face.
  for (int y = 230; y < 360; ++y) {
    for (int x = static_cast<int>(hx) - 25; x <= hx + 25; ++x) {
      // t runs from -1 at the left edge of the neck to 1 at the right, so the left side saturates
      // at full light and the right falls to 0.15.
      const double t = (x - hx) / 25;
      const double light = std::clamp(0.75 - 0.6 * t - (y < 280 ? 0.25 : 0.0), 0.0, 1.0);
      Plot(image, x, y, static_cast<uint8_t>(60 + static_cast<int>(light * 24)));
    }
  }
  Polygon(image,
          {{hx - 28, 342}, {hx, 390}, {hx + 28, 342}, {hx + 70, 350}, {hx, 410}, {hx - 70, 350}},
          130);
  shade(hx, hy - 25, 78, 80, 96, 24);  // hair over the crown
  shade(hx, hy + 8, 64, 86, 60, 32);   // face
  Polygon(image,
          {{hx - 66, hy - 20},
           {hx - 50, hy - 85},
           {hx + 30, hy - 102},
           {hx + 70, hy - 30},
           {hx + 62, hy - 10},
           {hx + 20, hy - 62},
           {hx - 30, hy - 58}},
          106);
  for (int side = -1; side <= 1; side += 2) {
    // The loop mirrors the eyes around the centre line, but the highlight is two pixels left of
    // the pupil's centre in both, as a single light would place it.
    const double ex = hx + side * 27;
    Ellipse(image, ex, hy - 5, 12, 6, 150);
    Ellipse(image, ex, hy - 5, 6, 6, 151);
    Ellipse(image, ex, hy - 5, 3, 3, 153);
    Plot(image, static_cast<int>(ex) - 2, static_cast<int>(hy) - 7, 150);
    FillRect(image,
             {static_cast<int>(ex) - 13, static_cast<int>(hy) - 19, static_cast<int>(ex) + 12,
              static_cast<int>(hy) - 17},
             97);
  }
  Polygon(image, {{hx - 3, hy + 8}, {hx + 2, hy + 8}, {hx + 9, hy + 34}, {hx - 4, hy + 34}}, 75);
  // The dark line between the lips lies on the centre row of this ellipse and has to follow it.
  Ellipse(image, hx, hy + 55, 22, 7, 152);
  FillRect(image,
           {static_cast<int>(hx) - 20, static_cast<int>(hy) + 55, static_cast<int>(hx) + 20,
            static_cast<int>(hy) + 55},
           96);
}

// --- 129: a lighthouse on its rock, its beam over the night sea ---
void DrawLighthouse(IndexedImage& image, int detail) {
  (void)detail;
  Ramp(image, 16, 48, {5, 10, 40}, {70, 90, 160});
  Ramp(image, 70, 16, {10, 30, 60}, {40, 80, 120});
  Ramp(image, 90, 8, {30, 30, 35}, {90, 85, 80});
  SetRgb(image, 100, {230, 230, 230});
  SetRgb(image, 101, {200, 30, 30});
  SetRgb(image, 102, {150, 150, 150});
  SetRgb(image, 103, {130, 20, 20});
  SetRgb(image, 104, {255, 250, 180});
  SetRgb(image, 105, {40, 40, 50});
  Ramp(image, 110, 16, {40, 60, 120}, {200, 200, 170});
  const int w = image.width;
  const int h = image.height;
  constexpr int kSea = 360;
  for (int y = 0; y < kSea; ++y) {
    for (int x = 0; x < w; ++x) {
      // The noise shifts a pixel by up to about one entry either way, which hides the steps of the
      // ramp. At the top and bottom it can leave the range, so the index is clamped.
      const double t = y / static_cast<double>(kSea) + (Random01(x, y, 129) - 0.5) * 0.04;
      Plot(image, x, y, static_cast<uint8_t>(16 + std::clamp(static_cast<int>(t * 48), 0, 47)));
    }
  }
  Stars(image, 120, 300, 129, 100, 1);
  const double lampX = 170;
  const double lampY = 110;
  // The beam brightens towards the lamp.
  for (int y = 40; y < 200; ++y) {
    for (int x = 0; x < static_cast<int>(lampX); ++x) {
      // x stops before lampX, so dx is at least 1 and spread, the divisor further down, is never
      // zero.
      const double dx = lampX - x;
      const double spread = dx * 0.28;
      // The beam's axis rises by one row in 20 as it moves away from the lamp: at column 0 it is
      // at 101.5, with 47.6 rows of light on either side, which fits in the rows scanned.
      const double dy = std::abs(y - (lampY - dx * 0.05));
      if (dy > spread) continue;
      // Fades towards the edges of the beam and with distance. The factor 1.3 leaves some light at
      // the picture's edge: on the axis at column 0 the strength is 0.23, entry 113.
      const double strength = (1 - dy / spread) * (1 - dx / (lampX * 1.3));
      Plot(image, x, y,
           static_cast<uint8_t>(110 + std::clamp(static_cast<int>(strength * 16), 0, 15)));
    }
  }
  for (int y = kSea; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Mixing y into the phase slants the ripples. The wave adds up to 4 entries to a ramp that
      // rises one entry every 8 rows, and the clamp holds the lowest rows at its end.
      const double wave = std::sin(x / 9.0 + y * 0.7) * 0.5 + 0.5;
      Plot(image, x, y,
           static_cast<uint8_t>(70 +
                                std::clamp(static_cast<int>((y - kSea) / 8.0 + wave * 4), 0, 15)));
    }
  }
  Polygon(image, {{90, h}, {110, 360}, {150, 330}, {220, 335}, {260, 380}, {292, h}}, 92);
  Polygon(image, {{140, 420}, {180, 350}, {240, 372}, {260, h}}, 95);
  // The tower tapers; its stripes alternate red and white.
  const double baseY = 345;
  const double topY = 130;
  for (int y = static_cast<int>(topY); y <= baseY; ++y) {
    const double t = (y - topY) / (baseY - topY);
    // Half the width grows from 14 at the gallery to 26 at the foot, which overlaps the rock
    // painted before it.
    const double half = 14 + 12 * t;
    // Stripes are 36 rows high, counted from the top: rows 130 to 165 are red, 166 to 201 white,
    // and so on.
    const bool red = static_cast<int>((y - topY) / 36) % 2 == 0;
    HLine(image, y, lampX - half, lampX + half * 0.2, red ? 101 : 100);
    // The right part of each row uses the darker shade of the same stripe, giving the tower a lit
    // and a shaded side.
    HLine(image, y, lampX + half * 0.2, lampX + half, red ? 103 : 102);
  }
  FillRect(image, {static_cast<int>(lampX) - 20, 124, static_cast<int>(lampX) + 20, 130}, 105);
  // The glowing lamp room must be painted before its bars, which stand at -12, -4, 4 and 12 from
  // the centre; the roof then closes the top.
  FillRect(image, {static_cast<int>(lampX) - 12, 100, static_cast<int>(lampX) + 12, 123}, 104);
  for (int x = -12; x <= 12; x += 8)
    FillRect(image, {static_cast<int>(lampX) + x, 100, static_cast<int>(lampX) + x, 123}, 105);
  Polygon(image, {{lampX - 16, 100}, {lampX, 80}, {lampX + 16, 100}}, 103);
}

// --- 131: a city at night, lit windows above the river ---
void DrawCity(IndexedImage& image, int detail) {
  Ramp(image, 16, 12, {10, 5, 40}, {120, 50, 90});
  SetRgb(image, 30, {20, 20, 35});
  SetRgb(image, 31, {35, 30, 55});
  SetRgb(image, 32, {255, 210, 100});
  SetRgb(image, 33, {200, 160, 90});
  SetRgb(image, 34, {240, 240, 220});
  Ramp(image, 40, 6, {60, 30, 70}, {5, 5, 25});
  constexpr int kRiver = 400;
  BandedSky(image, 0, kRiver - 1, 16, 12);
  Ellipse(image, 520, 80, 28, 28, 34);
  // The share of lit windows, from 15% at detail 0 to 39% at detail 3. Each one breaks up several
  // rows, so this largely decides the packed size.
  const double lit = 0.15 + 0.08 * detail;
  for (int layer = 0; layer < 2; ++layer) {
    // The rows of houses start at different columns, -10 and 7, and the nearer one is drawn
    // second, hiding parts of the far one and its windows.
    int x = -10 + layer * 17;
    int i = 0;
    while (x < image.width) {
      const int bw = 40 + static_cast<int>(Random01(i, layer, 131) * 50);
      // The far houses start between rows 150 and 289, the near ones 70 rows lower, at most at
      // 359, so even the lowest stands above the river at 400.
      const int top = 150 + layer * 70 + static_cast<int>(Random01(i, layer + 5, 131) * 140);
      const auto body = static_cast<uint8_t>(31 - layer);
      FillRect(image, {x, top, x + bw - 1, kRiver - 1}, body);
      for (int wy = top + 8; wy < kRiver - 10; wy += 14) {
        for (int wx = x + 6; wx + 6 < x + bw; wx += 10) {
          // The random number depends on the window's place and layer, not on detail. A window lit
          // at one level is therefore still lit at the next higher one.
          if (Random01(wx, wy, 131 + layer) < lit)
            FillRect(image, {wx, wy, wx + 4, wy + 6}, static_cast<uint8_t>(32 + layer));
        }
      }
      x += bw + 4;
      ++i;
    }
  }
  BandedSky(image, kRiver, 479, 40, 6);
  // The lit windows tremble on the water.
  for (int y = kRiver + 2; y < 470; y += 4) {
    for (int i = 0; i < 4 + detail * 2; ++i) {
      // The row is part of the key, so the glints do not line up from one row to the next. They
      // start left of column 480, leaving the right side mainly to the moon's reflection.
      const double x = Random01(i, y, 132) * 480;
      HLine(image, y, x, x + 3 + Random01(i, y, 133) * 6, 33);
    }
  }
  for (int y = kRiver + 3; y < 480; y += 6) {
    const double x = 520 + Random01(y, 0, 131) * 16 - 8;
    HLine(image, y, x - 24, x + 24, 34);
  }
}

using PictureArt = void (*)(IndexedImage&, int);

struct ItemArt {
  int item;
  PictureArt draw;
};
// The order does not matter, since ArtOf searches by item number. A new scene needs a row here and
// a larger array size; a size raised without a row would add an entry with item 0 and a null
// function.
constexpr std::array<ItemArt, 14> kItemArt = {{{13, DrawMountains},
                                               {49, DrawMandelbrot},
                                               {50, DrawPlasma},
                                               {51, DrawValley},
                                               {52, DrawCastle},
                                               {53, DrawJulia},
                                               {54, DrawUnderwater},
                                               {55, DrawPyramids},
                                               {81, DrawGameScreen},
                                               {128, DrawPortraitWoman},
                                               {129, DrawLighthouse},
                                               {130, DrawRingedPlanet},
                                               {131, DrawCity},
                                               {151, DrawSunset}}};

// Returns null for an item without a scene, which DemoPicture checks before calling it.
PictureArt ArtOf(int item) {
  for (const ItemArt& art : kItemArt) {
    if (art.item == item) return art.draw;
  }
  return nullptr;
}

// Each scene is drawn at the highest detail level (kMostDetail..0) whose shortest PCX fits the
// item's slot, so a tight slot gets fewer stars, windows or colour bands instead of a refusal.
constexpr int kMostDetail = 3;

}  // namespace

IndexedImage DemoPicture(int item) {
  const PictureSlice* slice = CatalogueEntry(item).picture;
  const PictureArt art = ArtOf(item);
  // An item that has no picture in the catalogue or no scene in the table gives a
  // default-constructed image, so callers must be ready for an empty result.
  if (slice == nullptr || art == nullptr) return {};
  for (int detail = kMostDetail;; --detail) {
    // Each attempt starts from a fresh blank image in the slot's size; drawing over the previous
    // attempt would leave its extra stars or windows in place.
    IndexedImage image = BlankImage(slice->width, slice->height);
    art(image, detail);
    // Detail 0 is returned without measuring it, which also ends the loop. The result at that
    // level is therefore not proof that the picture fits its slot.
    if (detail == 0 || ShortestPcxSize(image) <= static_cast<size_t>(slice->length)) return image;
  }
}

}  // namespace tl2::kit
