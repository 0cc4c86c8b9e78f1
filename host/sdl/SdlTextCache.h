// SdlTextCache: rendered text kept as textures, one per face and string (and per colours of a text drawn
// with a shadow or border), with least-recently-used eviction.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SdlFonts;
typedef struct _TTF_Font TTF_Font;

class SdlTextCache {
 public:
  // A plain string's texture is rendered white and tinted per draw, so one texture serves every colour
  // of a face; a string with a shadow or border is one texture in its colours holding every copy, so it
  // costs one blit. texture is null when the text could not be rendered (it is not retried while cached).
  struct Entry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;       // output px of the texture
    int textW = 0;          // output px of the text itself, for alignment
    int left = 0, top = 0;  // output px the texture reaches left of and above the text
    size_t bytes = 0;       // of the pixels, for the budget
  };
  struct Stats {
    uint64_t textRenders = 0;      // strings rendered by SDL_ttf
    uint64_t texturesCreated = 0;  // textures made of them
    uint64_t hits = 0;             // draws served from the cache
    uint64_t evictions = 0;
  };

  // Holds at most maxEntries strings and maxBytes of pixels; the least recently drawn go first.
  SdlTextCache(SDL_Renderer* renderer, SdlFonts& fonts, size_t maxEntries = 1024, size_t maxBytes = 32u << 20);
  ~SdlTextCache();
  SdlTextCache(const SdlTextCache&) = delete;
  SdlTextCache& operator=(const SdlTextCache&) = delete;

  // The texture of text in a face, rendered on first use; null for empty text or degraded fonts.
  const Entry* get(int face, std::string_view text);
  // The text in fillRgb over its shadow (a copy `offset` px lower) and/or border (copies `offset` px
  // away at the 8 neighbours), composed once as the draws in that order would blend them.
  const Entry* getStyled(int face, std::string_view text, uint32_t fillRgb, std::optional<uint32_t> shadowRgb,
                         std::optional<uint32_t> borderRgb, int offset);
  void clear();
  // Plain texts made from now on as streaming ARGB8888 textures, whose pixels a software backend reads.
  void useStreamingTextures(bool on) { streaming_ = on; }

  // A copy of a rendered text's glyphs, (dx, dy) px from where the text is drawn, in one colour.
  struct Layer {
    int dx, dy;
    uint32_t rgb;
  };
  // The copies of glyphs (white ARGB8888, as rendered) composed in the order given, each "over" what is
  // beneath it, into a new W x H surface with the text's origin at (pad, pad): the pixels the draws in
  // that order would blend, over any background. Null when the surface cannot be made. scratch is
  // the caller's buffer, reused.
  static SDL_Surface* compose(SDL_Surface* glyphs, const Layer* layers, int n, int pad, int W, int H,
                              std::vector<float>& scratch);

  const Stats& stats() const { return stats_; }
  size_t size() const { return lru_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  using Lru = std::list<std::pair<std::string, Entry>>;  // most recent first
  using Index = std::unordered_map<std::string_view, Lru::iterator>;
  void evictOver();
  const Entry* lookUp();                                       // key_ in the cache, made most recent
  SDL_Surface* render(TTF_Font* font, std::string_view text);  // white ARGB8888, or null (logged)
  const Entry* insert(const Entry& e);

  SDL_Renderer* renderer_;
  SdlFonts& fonts_;
  size_t maxEntries_, maxBytes_;
  size_t bytes_ = 0;
  Lru lru_;
  Index index_;  // keys view into lru_'s strings
  // The entries' storage, made for the whole budget at the start and used again: the nodes of the
  // entries evicted or not used yet (their keys keep their buffers) and the index's nodes, so a new
  // text costs its rendering and no allocation of the cache's own.
  Lru free_;
  std::vector<Index::node_type> freeIndex_;
  std::string key_;            // scratch: face byte (+ colours) + text
  std::string terminated_;     // scratch of render: the text as the faces draw it, terminated
  std::vector<float> layers_;  // scratch of getStyled: premultiplied RGBA
  Stats stats_;
  bool streaming_ = false;  // set by useStreamingTextures
};
