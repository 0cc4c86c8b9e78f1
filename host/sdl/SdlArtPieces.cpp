// SdlArtPieces: the cut of a picture into opaque, left-out and blended rectangles, planned once at load.
#include "host/sdl/SdlArtPieces.h"

#include <cstddef>
#include <cstdint>

namespace {

// What a draw costs, in pixels blended: a copied pixel costs about a third of a blended one (measured
// on the software renderer), and each piece is a call of its own.
constexpr double kCallCost = 256;
constexpr double kCopyCost = 0.3;
constexpr int kMaxDepth = 3;        // cuts of cuts: a frame with rounded corners needs two
constexpr long kMinCutArea = 1024;  // texture px; a smaller rectangle is blended whole

long area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

// Counts over rectangles of the picture in constant time: summed-area tables of the pixels that are
// not opaque and of those that are not transparent.
class AlphaCounts {
 public:
  explicit AlphaCounts(SDL_Surface* s) : w_(s->w), h_(s->h) {
    const size_t n = static_cast<size_t>(w_ + 1) * static_cast<size_t>(h_ + 1);
    notOpaque_.assign(n, 0);
    visible_.assign(n, 0);
    for (int y = 0; y < h_; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                          static_cast<ptrdiff_t>(y) * s->pitch);
      uint32_t rowNotOpaque = 0, rowVisible = 0;
      for (int x = 0; x < w_; ++x) {
        const uint32_t a = row[x] >> 24;
        rowNotOpaque += a != 0xFF ? 1 : 0;
        rowVisible += a != 0 ? 1 : 0;
        notOpaque_[at(x + 1, y + 1)] = notOpaque_[at(x + 1, y)] + rowNotOpaque;
        visible_[at(x + 1, y + 1)] = visible_[at(x + 1, y)] + rowVisible;
      }
    }
  }
  uint32_t notOpaque(const SDL_Rect& r) const { return sum(notOpaque_, r); }
  uint32_t visible(const SDL_Rect& r) const { return sum(visible_, r); }

 private:
  size_t at(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(w_ + 1) + static_cast<size_t>(x);
  }
  uint32_t sum(const std::vector<uint32_t>& t, const SDL_Rect& r) const {
    if (r.w <= 0 || r.h <= 0) return 0;
    return t[at(r.x + r.w, r.y + r.h)] - t[at(r.x, r.y + r.h)] - t[at(r.x + r.w, r.y)] + t[at(r.x, r.y)];
  }
  int w_, h_;
  std::vector<uint32_t> notOpaque_, visible_;
};

// The rectangle less its outer rows and columns that hold no pixel counted by count.
template <class Count>
SDL_Rect trimmed(SDL_Rect r, Count count) {
  while (r.h > 0 && count({r.x, r.y, r.w, 1}) == 0) ++r.y, --r.h;
  while (r.h > 0 && count({r.x, r.y + r.h - 1, r.w, 1}) == 0) --r.h;
  while (r.w > 0 && count({r.x, r.y, 1, r.h}) == 0) ++r.x, --r.w;
  while (r.w > 0 && count({r.x + r.w - 1, r.y, 1, r.h}) == 0) --r.w;
  return r;
}

// A large opaque rectangle inside r: r shrunk, one row or column at a time, on the side whose edge
// has the largest share of pixels that are not opaque; once the edges are opaque, what lies beside
// the bounds of the pixels inside that are not: the largest of the four sides.
SDL_Rect opaqueCore(const AlphaCounts& c, SDL_Rect r) {
  auto notOpaque = [&c](const SDL_Rect& e) { return c.notOpaque(e); };
  while (r.w > 0 && r.h > 0 && c.notOpaque(r) != 0) {
    const double top = c.notOpaque({r.x, r.y, r.w, 1}) / static_cast<double>(r.w);
    const double bottom = c.notOpaque({r.x, r.y + r.h - 1, r.w, 1}) / static_cast<double>(r.w);
    const double left = c.notOpaque({r.x, r.y, 1, r.h}) / static_cast<double>(r.h);
    const double right = c.notOpaque({r.x + r.w - 1, r.y, 1, r.h}) / static_cast<double>(r.h);
    if (top == 0 && bottom == 0 && left == 0 && right == 0) {
      const SDL_Rect hole = trimmed(r, notOpaque);
      const SDL_Rect sides[] = {
          {r.x, r.y, r.w, hole.y - r.y},
          {r.x, hole.y + hole.h, r.w, r.y + r.h - (hole.y + hole.h)},
          {r.x, r.y, hole.x - r.x, r.h},
          {hole.x + hole.w, r.y, r.x + r.w - (hole.x + hole.w), r.h},
      };
      r = sides[0];
      for (const SDL_Rect& side : sides)
        if (area(side) > area(r)) r = side;
    } else if (top >= bottom && top >= left && top >= right) {
      ++r.y, --r.h;
    } else if (bottom >= left && bottom >= right) {
      --r.h;
    } else if (left >= right) {
      ++r.x, --r.w;
    } else {
      --r.w;
    }
  }
  return r;
}

// Appends the cheapest pieces found for r and returns their cost.
double plan(const AlphaCounts& c, SDL_Rect r, int depth, std::vector<SdlArtPieces::Piece>& out) {
  r = trimmed(r, [&c](const SDL_Rect& e) { return c.visible(e); });
  if (r.w <= 0 || r.h <= 0) return 0;
  if (c.notOpaque(r) == 0) {
    out.push_back({r, true});
    return kCallCost + kCopyCost * static_cast<double>(area(r));
  }
  const double whole = kCallCost + static_cast<double>(area(r));
  const SDL_Rect core = depth < kMaxDepth && area(r) >= kMinCutArea ? opaqueCore(c, r) : SDL_Rect{0, 0, 0, 0};
  if (area(core) == 0) {
    out.push_back({r, false});
    return whole;
  }
  std::vector<SdlArtPieces::Piece> parts{{core, true}};
  double cost = kCallCost + kCopyCost * static_cast<double>(area(core));
  const int coreBottom = core.y + core.h, coreRight = core.x + core.w;
  const SDL_Rect around[] = {
      {r.x, r.y, r.w, core.y - r.y},                       // above, full width
      {r.x, coreBottom, r.w, r.y + r.h - coreBottom},      // below, full width
      {r.x, core.y, core.x - r.x, core.h},                 // left of the core
      {coreRight, core.y, r.x + r.w - coreRight, core.h},  // right of the core
  };
  for (const SDL_Rect& a : around)
    if (a.w > 0 && a.h > 0) cost += plan(c, a, depth + 1, parts);
  if (cost >= whole) {
    out.push_back({r, false});
    return whole;
  }
  out.insert(out.end(), parts.begin(), parts.end());
  return cost;
}

}  // namespace

bool SdlArtPieces::canCut(const SDL_Surface* s) {
  return s && s->format && !s->format->palette && s->format->BytesPerPixel == 4 && s->format->Amask == 0xFF000000u;
}

std::vector<SdlArtPieces::Piece> SdlArtPieces::cut(SDL_Surface* s) {
  std::vector<Piece> pieces;
  if (!canCut(s) || s->w <= 0 || s->h <= 0) return pieces;
  if (SDL_LockSurface(s) != 0) return pieces;
  const AlphaCounts counts(s);
  SDL_UnlockSurface(s);
  plan(counts, {0, 0, s->w, s->h}, 0, pieces);
  return pieces;
}

bool SdlArtPieces::worthIt(const std::vector<Piece>& pieces, int w, int h) {
  if (pieces.size() != 1) return true;
  const Piece& p = pieces.front();
  return p.opaque || area(p.r) < static_cast<long>(w) * h;
}
