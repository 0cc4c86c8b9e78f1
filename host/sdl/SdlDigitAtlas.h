// SdlDigitAtlas: the glyphs of numbers ("-" and the digits) of a face in the colours of a bordered or
// shadowed text, rendered once into one texture per style, so a number seen for the first time (a
// damage number rising over a fight) is a few blits and no rendering, texture or heap.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class SdlFonts;

class SdlDigitAtlas {
 public:
  static constexpr std::string_view kGlyphs = "-0123456789";
  static constexpr size_t kMaxLength = 16;  // longer runs are texts like any other
  static constexpr int kMaxStyles = 16;     // styles past these are drawn as texts like any other

  SdlDigitAtlas(SDL_Renderer* renderer, SdlFonts& fonts) : renderer_(renderer), fonts_(fonts) {}
  ~SdlDigitAtlas() { clear(); }
  SdlDigitAtlas(const SdlDigitAtlas&) = delete;
  SdlDigitAtlas& operator=(const SdlDigitAtlas&) = delete;

  // A short run of the atlas's glyphs.
  static bool covers(std::string_view text);

  // Draws a covered text at output px (x, y) with the text cache's alignment (0 left, 1 right, 2
  // centre) and the copies of a styled text: every glyph's border and shadow copies first, then every
  // glyph, so no copy covers a neighbouring glyph, as in the text composed whole. Glyphs are placed by
  // the face's whole-pixel advances and kerning. False (nothing drawn) when the style has no atlas and
  // none can be made: the caller draws it as a text. clip is in output px.
  bool draw(int face, std::string_view text, uint32_t fillRgb, std::optional<uint32_t> shadowRgb,
            std::optional<uint32_t> borderRgb, int offset, int x, int y, int align, const SDL_Rect& clip);
  void clear();

  uint64_t renders() const { return renders_; }    // glyphs rendered by SDL_ttf
  uint64_t textures() const { return textures_; }  // atlases made

 private:
  static constexpr int kCount = static_cast<int>(kGlyphs.size());
  struct Style {
    bool used = false, made = false;
    int face = 0, offset = 0;
    uint32_t fill = 0;
    std::optional<uint32_t> shadow, border;
    SDL_Texture* texture = nullptr;
    int pad = 0, cellH = 0;  // px of the cells: the glyph's own, the copies' reach around it
    std::array<int, kCount> cellX{}, cellW{}, advance{}, inkW{};
    std::array<std::array<int8_t, kCount>, kCount> kerning{};  // px between glyph i and the next, j
  };
  Style* styleFor(int face, uint32_t fillRgb, std::optional<uint32_t> shadowRgb, std::optional<uint32_t> borderRgb,
                  int offset);
  bool make(Style& s);

  SDL_Renderer* renderer_;
  SdlFonts& fonts_;
  std::array<Style, kMaxStyles> styles_{};
  std::vector<float> scratch_;
  uint64_t renders_ = 0, textures_ = 0;
};
