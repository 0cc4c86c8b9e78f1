// SdlTextCache: text rendering through SDL_ttf into cached white textures.
#include "host/sdl/SdlTextCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

#include "host/sdl/SdlFonts.h"
#include "host/util/HostLog.h"

// Renders each text once and serves it again as a texture from a most-recent-first list with a
// hash index. get and getStyled build key_, ask lookUp, and on a miss render, make the texture and
// call insert, which evicts from the back of the list. Nodes of the list and the index move
// between the live and the free containers instead of being freed. An Entry pointer handed out
// lasts until that entry is evicted or clear runs, so a later miss can end it. The scratch members
// are shared, so calls must not overlap.
SdlTextCache::SdlTextCache(SDL_Renderer* renderer, SdlFonts& fonts, size_t maxEntries, size_t maxBytes)
    : renderer_(renderer), fonts_(fonts), maxEntries_(maxEntries < 1 ? 1 : maxEntries), maxBytes_(maxBytes) {
  constexpr size_t kKeyRoom = 96;  // bytes of a key's buffer: a line of the screen's texts
  // One more than the budget, because insert adds the new entry before evictOver removes an old
  // one: 1024 entries briefly use 1025 nodes.
  const size_t nodes = maxEntries_ + 1;
  index_.reserve(nodes);
  freeIndex_.reserve(nodes);
  for (size_t i = 0; i < nodes; ++i) {
    free_.emplace_back().first.reserve(kKeyRoom);
    // A map node can only be had by inserting and extracting one. The empty key is a placeholder
    // that insert overwrites.
    index_.emplace(std::string_view(), lru_.end());
    freeIndex_.push_back(index_.extract(index_.begin()));
  }
}

SdlTextCache::~SdlTextCache() { clear(); }

void SdlTextCache::clear() {
  for (auto& [key, e] : lru_) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    e = Entry{};
  }
  while (!index_.empty()) freeIndex_.push_back(index_.extract(index_.begin()));
  // Splicing moves the nodes whole, so their strings keep their buffers for the next texts.
  free_.splice(free_.begin(), lru_);
  bytes_ = 0;
}

// Null means not cached. A text that failed earlier is found too, as an entry without a texture,
// which the callers turn into null.
const SdlTextCache::Entry* SdlTextCache::lookUp() {
  auto it = index_.find(key_);
  if (it == index_.end()) return nullptr;
  // Relinks the node without moving it, so the iterator in the index and the view of its string
  // stay valid.
  lru_.splice(lru_.begin(), lru_, it->second);
  ++stats_.hits;
  return &it->second->second;
}

SDL_Surface* SdlTextCache::render(TTF_Font* font, std::string_view text) {
  terminated_.assign(fonts_.prepare(text));
  const std::string& terminated = terminated_;
  ++stats_.textRenders;
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, terminated.c_str(), SDL_Color{255, 255, 255, 255});
  // The streaming upload and compose both read the pixels as 32-bit ARGB, with alpha in the top
  // byte.
  if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    surface = converted;
  }
  // Kept as a failed entry by the caller so a frame that draws it again does not render and log it again.
  if (!surface) HostLog::error("text: cannot render \"" + terminated + "\": " + SDL_GetError());
  return surface;
}

const SdlTextCache::Entry* SdlTextCache::insert(const Entry& e) {
  // Past the entry budget (the newest entry stays even alone over the byte budget) a node is made.
  if (free_.empty()) free_.emplace_back();
  lru_.splice(lru_.begin(), free_, free_.begin());
  auto& [key, entry] = lru_.front();
  // The index key is a view of this string, so the text must be in the node before the index gets
  // it. key_ itself changes with the next call and cannot be viewed.
  key.assign(key_);
  entry = e;
  if (!freeIndex_.empty()) {
    Index::node_type node = std::move(freeIndex_.back());
    freeIndex_.pop_back();
    node.key() = key;
    node.mapped() = lru_.begin();
    // Callers come here only after lookUp missed key_, so no equal key is present to refuse the
    // node.
    index_.insert(std::move(node));
  } else {
    index_.emplace(key, lru_.begin());
  }
  bytes_ += e.bytes;
  evictOver();
  // evictOver never removes the front, so the new entry is still there. A failed one holds 0 bytes
  // and is reported as null.
  return lru_.front().second.texture ? &lru_.front().second : nullptr;
}

const SdlTextCache::Entry* SdlTextCache::get(int face, std::string_view text) {
  TTF_Font* font = fonts_.face(face);
  if (text.empty() || !font) return nullptr;
  key_.assign(1, static_cast<char>('0' + face));
  key_.append(text);
  if (const Entry* hit = lookUp()) return hit->texture ? hit : nullptr;

  Entry e;
  if (SDL_Surface* surface = render(font, text)) {
    if (streaming_) {
      e.texture =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
      if (e.texture && SDL_UpdateTexture(e.texture, nullptr, surface->pixels, surface->pitch) != 0) {
        SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
      }
    }
    // Also the fallback when the streaming texture could not be made or filled.
    if (!e.texture) e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (e.texture) {
      ++stats_.texturesCreated;
      SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
      e.w = e.textW = surface->w;
      e.h = surface->h;
      // Four bytes per pixel: a text of 200 x 20 px counts 16000 bytes.
      e.bytes = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4;
    } else {
      HostLog::error(std::string("text: no texture: ") + SDL_GetError());
    }
    SDL_FreeSurface(surface);
  }
  return insert(e);
}

const SdlTextCache::Entry* SdlTextCache::getStyled(int face, std::string_view text, uint32_t fillRgb,
                                                   std::optional<uint32_t> shadowRgb, std::optional<uint32_t> borderRgb,
                                                   int offset) {
  if (!shadowRgb && !borderRgb) return get(face, text);
  TTF_Font* font = fonts_.face(face);
  if (text.empty() || !font) return nullptr;
  offset = offset < 1 ? 1 : (offset > 8 ? 8 : offset);
  // 'A' + face never starts a plain key ('0' + face); the colours follow as bytes, then the text.
  key_.assign(1, static_cast<char>('A' + face));
  auto putRgb = [&](uint32_t rgb) {
    for (int shift = 16; shift >= 0; shift -= 8) key_.push_back(static_cast<char>((rgb >> shift) & 0xFF));
  };
  // Offset is at most 8 here, so it fits above the two flag bits: shadow and border at offset 2
  // give 1 + 2 + 8 = 11. The flags also tell an absent colour, written as 0 below, from black.
  key_.push_back(static_cast<char>((shadowRgb ? 1 : 0) | (borderRgb ? 2 : 0) | (offset << 2)));
  putRgb(fillRgb);
  putRgb(shadowRgb.value_or(0));
  putRgb(borderRgb.value_or(0));
  key_.append(text);
  if (const Entry* hit = lookUp()) return hit->texture ? hit : nullptr;

  Entry e;
  SDL_Surface* glyphs = render(font, text);
  SDL_Surface* composed = nullptr;
  if (glyphs) {
    const int gw = glyphs->w, gh = glyphs->h;
    // A border reaches out on all four sides and its margin also holds the shadow; a shadow alone
    // needs rows only below. Glyphs of 100 x 20 px at offset 2 take 104 x 24 with a border and 100
    // x 22 with just a shadow.
    const int pad = borderRgb ? offset : 0;
    const int W = gw + 2 * pad, H = gh + 2 * pad + (borderRgb ? 0 : offset);
    // The copies in the order the draws blend them: border, shadow, then the text.
    Layer layers[10];
    // At most 8 border copies, a shadow and the text, which exactly fill the 10 places.
    int n = 0;
    if (borderRgb)
      for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox)
          if (ox != 0 || oy != 0) layers[n++] = {ox * offset, oy * offset, *borderRgb};
    if (shadowRgb) layers[n++] = {0, offset, *shadowRgb};
    layers[n++] = {0, 0, fillRgb};
    composed = compose(glyphs, layers, n, pad, W, H, layers_);
    if (composed) {
      e.texture = SDL_CreateTextureFromSurface(renderer_, composed);
      if (e.texture) {
        ++stats_.texturesCreated;
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        e.w = W;
        e.h = H;
        e.textW = gw;
        e.left = e.top = pad;
        e.bytes = static_cast<size_t>(W) * static_cast<size_t>(H) * 4;
      }
      SDL_FreeSurface(composed);
    }
    if (!e.texture) HostLog::error(std::string("text: no texture: ") + SDL_GetError());
    SDL_FreeSurface(glyphs);
  }
  return insert(e);
}

// Works in two passes: the layers are summed as floats in scratch, then turned into 8-bit pixels.
// Nothing is clipped, so each layer must fit: pad + dx and pad + dy at least 0, and the glyphs'
// far edges within W and H.
SDL_Surface* SdlTextCache::compose(SDL_Surface* glyphs, const Layer* layers, int n, int pad, int W, int H,
                                   std::vector<float>& scratch) {
  // Accumulated with premultiplied colour, so the result is the same over any background.
  const int gw = glyphs->w, gh = glyphs->h;
  SDL_Surface* composed = nullptr;
  const size_t floats = static_cast<size_t>(W) * static_cast<size_t>(H) * 4;
  // Room for a text somewhat wider than the widest so far, so a line that grows by a character (a
  // time that passes to two digits) takes no new buffer.
  if (scratch.capacity() < floats) scratch.reserve(floats + floats / 2);
  scratch.assign(floats, 0.0f);
  if (SDL_LockSurface(glyphs) == 0) {
    for (int i = 0; i < n; ++i) {
      const Layer& l = layers[i];
      const float cr = static_cast<float>((l.rgb >> 16) & 0xFF) / 255.0f;
      const float cg = static_cast<float>((l.rgb >> 8) & 0xFF) / 255.0f;
      const float cb = static_cast<float>(l.rgb & 0xFF) / 255.0f;
      for (int y = 0; y < gh; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyphs->pixels) +
                                                            static_cast<ptrdiff_t>(y) * glyphs->pitch);
        // First float of the row's first pixel: with W 104, pad 2 and a layer at (0, 2), row 0
        // starts at (4 * 104 + 2) * 4 = 1672.
        float* out =
            &scratch[(static_cast<size_t>(y + pad + l.dy) * static_cast<size_t>(W) + static_cast<size_t>(pad + l.dx)) *
                     4];
        for (int x = 0; x < gw; ++x, out += 4) {
          const uint32_t a8 = row[x] >> 24;
          if (a8 == 0) continue;
          const float a = static_cast<float>(a8) / 255.0f, keep = 1.0f - a;
          // White at alpha 0.5 over opaque black gives colour 1 * 0.5 + 0 * 0.5 = 0.5 and alpha
          // 0.5 + 1 * 0.5 = 1.
          out[0] = cr * a + out[0] * keep;
          out[1] = cg * a + out[1] * keep;
          out[2] = cb * a + out[2] * keep;
          out[3] = a + out[3] * keep;
        }
      }
    }
    SDL_UnlockSurface(glyphs);
    composed = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  }
  if (composed) {
    auto to8 = [](float v) { return static_cast<uint32_t>(v * 255.0f + 0.5f); };
    for (int y = 0; y < H; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(composed->pixels) +
                                              static_cast<ptrdiff_t>(y) * composed->pitch);
      const float* in = &scratch[static_cast<size_t>(y) * static_cast<size_t>(W) * 4];
      for (int x = 0; x < W; ++x, in += 4) {
        const uint32_t a = to8(in[3]);
        // Alpha that rounds to 0 becomes a clear pixel, which also keeps the division below away
        // from zero.
        if (a == 0) {
          row[x] = 0;
          continue;
        }
        // Straight colour for the renderer's blending: the premultiplied sum over its alpha.
        const float inv = 1.0f / in[3];
        // Premultiplied 0.25 at alpha 0.5 gives 0.5, stored as 128. The cap keeps a rounding
        // excess from spilling into the next channel.
        auto ch = [&](float v) { return std::min<uint32_t>(255u, to8(v * inv)); };
        row[x] = (a << 24) | (ch(in[0]) << 16) | (ch(in[1]) << 8) | ch(in[2]);
      }
    }
  }
  return composed;
}

void SdlTextCache::evictOver() {
  // The newest entry (the front) always stays, even alone over the budget.
  while (lru_.size() > 1 && (lru_.size() > maxEntries_ || bytes_ > maxBytes_)) {
    auto& [key, e] = lru_.back();
    if (e.texture) SDL_DestroyTexture(e.texture);
    bytes_ -= e.bytes;
    e = Entry{};
    // Leaves the index while the string still holds the key; reusing the string under a live index
    // entry would corrupt the lookup.
    if (Index::node_type node = index_.extract(key)) freeIndex_.push_back(std::move(node));
    free_.splice(free_.begin(), lru_, std::prev(lru_.end()));
    ++stats_.evictions;
  }
}
