// SdlDigitAtlas: numbers drawn glyph by glyph from one texture per style.
#include "host/sdl/SdlDigitAtlas.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "host/sdl/SdlFonts.h"
#include "host/sdl/SdlTextCache.h"
#include "host/util/HostLog.h"

namespace {

// Follows the order of kGlyphs, so the index also selects the cell, advance and kerning: '-' gives
// 0, '7' gives 8, a letter gives -1. Changing kGlyphs means changing this too.
int glyphIndex(char c) { return c == '-' ? 0 : (c >= '0' && c <= '9' ? 1 + (c - '0') : -1); }

}  // namespace

// Checks length and characters, not number syntax: "1-2" and "-" pass, while "", "+5" and 17
// digits do not. draw relies on this, as it indexes arrays with glyphIndex unchecked.
bool SdlDigitAtlas::covers(std::string_view text) {
  if (text.empty() || text.size() > kMaxLength) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return glyphIndex(c) >= 0; });
}

// Frees every slot, including those whose atlas failed, so such styles are tried again afterwards.
// The renderer must still exist, since the destructor calls this too.
void SdlDigitAtlas::clear() {
  for (Style& s : styles_) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    s = Style{};
  }
}

SdlDigitAtlas::Style* SdlDigitAtlas::styleFor(int face, uint32_t fillRgb, std::optional<uint32_t> shadowRgb,
                                              std::optional<uint32_t> borderRgb, int offset) {
  for (Style& s : styles_)
    if (s.used && s.face == face && s.fill == fillRgb && s.shadow == shadowRgb && s.border == borderRgb &&
        s.offset == offset)
      return s.made ? &s : nullptr;
  // Slots are taken in order and never evicted: once all are used, a new style gets nullptr until
  // clear().
  for (Style& s : styles_) {
    if (s.used) continue;
    s.used = true;
    s.face = face, s.fill = fillRgb, s.shadow = shadowRgb, s.border = borderRgb, s.offset = offset;
    // A style whose atlas cannot be made stays marked, so its texts go on as texts without a retry.
    s.made = make(s);
    return s.made ? &s : nullptr;
  }
  return nullptr;
}

// Fills in a slot whose key fields styleFor has already set. On failure the texture stays null.
bool SdlDigitAtlas::make(Style& s) {
  TTF_Font* font = fonts_.face(s.face);
  if (!font) return false;
  std::array<SDL_Surface*, kCount> glyphs{};
  bool ok = true;
  int glyphH = 0;
  for (int i = 0; i < kCount && ok; ++i) {
    const char text[2] = {kGlyphs[static_cast<size_t>(i)], 0};
    ++renders_;
    // White glyphs carry only coverage; the colours come from the layers given to compose below.
    SDL_Surface* g = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    if (g && g->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(g);
      g = converted;
    }
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    ok = g && TTF_GlyphMetrics32(font, static_cast<Uint32>(text[0]), &minX, &maxX, &minY, &maxY, &advance) == 0;
    // Stored before the check, so the clean-up at the end also frees a glyph whose metrics failed.
    glyphs[static_cast<size_t>(i)] = g;
    if (!ok) break;
    s.advance[static_cast<size_t>(i)] = advance;
    s.inkW[static_cast<size_t>(i)] = g->w;
    glyphH = std::max(glyphH, g->h);
    // Looks up every ordered pair once, so draw needs no font calls. The clamp keeps each value
    // within int8_t.
    for (int j = 0; j < kCount; ++j)
      s.kerning[static_cast<size_t>(i)][static_cast<size_t>(j)] = static_cast<int8_t>(
          std::clamp(TTF_GetFontKerningSizeGlyphs32(font, static_cast<Uint32>(text[0]),
                                                    static_cast<Uint32>(kGlyphs[static_cast<size_t>(j)])),
                     -100, 100));
  }
  SDL_Surface* atlas = nullptr;
  if (ok) {
    // A border reaches offset px on all four sides, a lone shadow only downwards. With glyphH 12
    // and offset 2, cells are 16 px high with a border and 14 with just a shadow.
    s.pad = s.border ? s.offset : 0;
    s.cellH = glyphH + 2 * s.pad + (s.border ? 0 : s.offset);
    int x = 0;
    for (int i = 0; i < kCount; ++i) {
      s.cellX[static_cast<size_t>(i)] = x;
      s.cellW[static_cast<size_t>(i)] = s.inkW[static_cast<size_t>(i)] + 2 * s.pad;
      x += s.cellW[static_cast<size_t>(i)];
    }
    // The cells of the copies under the glyphs in the first row, the glyphs themselves in the second.
    atlas = SDL_CreateRGBSurfaceWithFormat(0, x, 2 * s.cellH, 32, SDL_PIXELFORMAT_ARGB8888);
    ok = atlas != nullptr;
  }
  // Room for the most there can be: eight border copies around the glyph and one shadow.
  SdlTextCache::Layer under[9];
  int n = 0;
  if (s.border)
    for (int oy = -1; oy <= 1; ++oy)
      for (int ox = -1; ox <= 1; ++ox)
        if (ox != 0 || oy != 0) under[n++] = {ox * s.offset, oy * s.offset, *s.border};
  if (s.shadow) under[n++] = {0, s.offset, *s.shadow};
  const SdlTextCache::Layer fill{0, 0, s.fill};
  for (int i = 0; i < kCount && ok; ++i) {
    for (int row = 0; row < 2 && ok; ++row) {
      SDL_Surface* cell =
          SdlTextCache::compose(glyphs[static_cast<size_t>(i)], row == 0 ? under : &fill, row == 0 ? n : 1, s.pad,
                                s.cellW[static_cast<size_t>(i)], s.cellH, scratch_);
      ok = cell != nullptr;
      if (!ok) break;
      // Without blending, the cell's alpha is copied into the atlas as it is, not mixed with the
      // empty pixels there.
      SDL_SetSurfaceBlendMode(cell, SDL_BLENDMODE_NONE);
      SDL_Rect to{s.cellX[static_cast<size_t>(i)], row * s.cellH, cell->w, cell->h};
      ok = SDL_BlitSurface(cell, nullptr, atlas, &to) == 0;
      SDL_FreeSurface(cell);
    }
  }
  if (ok) {
    s.texture = SDL_CreateTextureFromSurface(renderer_, atlas);
    ok = s.texture != nullptr;
    if (ok) {
      ++textures_;
      SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
    }
  }
  // Read before the clean-up calls below, which could change SDL's error text.
  if (!ok) HostLog::error(std::string("text: no atlas of the digits: ") + SDL_GetError());
  if (atlas) SDL_FreeSurface(atlas);
  for (SDL_Surface* g : glyphs)
    if (g) SDL_FreeSurface(g);
  return ok;
}

bool SdlDigitAtlas::draw(int face, std::string_view text, uint32_t fillRgb, std::optional<uint32_t> shadowRgb,
                         std::optional<uint32_t> borderRgb, int offset, int x, int y, int align, const SDL_Rect& clip) {
  if ((!shadowRgb && !borderRgb) || !covers(text)) return false;
  // Clamped before the lookup, so offsets 0 and 1 share one style and one slot.
  offset = std::clamp(offset, 1, 8);
  const Style* s = styleFor(face, fillRgb, shadowRgb, borderRgb, offset);
  if (!s) return false;
  auto at = [](std::string_view t, size_t k) { return static_cast<size_t>(glyphIndex(t[k])); };
  int width = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    const size_t i = at(text, k);
    // Each glyph but the last counts its advance plus kerning to the next; the last counts its
    // rendered width. The pen below moves by the same sums.
    width += k + 1 < text.size() ? s->advance[i] + s->kerning[i][at(text, k + 1)] : s->inkW[i];
  }
  // With x 100 and width 30, left is 70 for right alignment, 85 for centre and 100 otherwise.
  const int left = align == 1 ? x - width : (align == 2 ? x - width / 2 : x);
  const SDL_Rect box{left - s->pad, y - s->pad, width + 2 * s->pad, s->cellH};
  SDL_Rect seen;
  // Text wholly outside clip counts as drawn, so the caller does not go on to draw it as a text.
  if (!SDL_IntersectRect(&box, &clip, &seen)) return true;
  for (int row = 0; row < 2; ++row) {
    int pen = left;
    for (size_t k = 0; k < text.size(); ++k) {
      const size_t i = at(text, k);
      const SDL_Rect src{s->cellX[i], row * s->cellH, s->cellW[i], s->cellH};
      // Shifted back by pad, so the glyph itself, not its border, starts at the pen and at y.
      const SDL_Rect dst{pen - s->pad, y - s->pad, s->cellW[i], s->cellH};
      SDL_RenderCopy(renderer_, s->texture, &src, &dst);
      if (k + 1 < text.size()) pen += s->advance[i] + s->kerning[i][at(text, k + 1)];
    }
  }
  return true;
}
