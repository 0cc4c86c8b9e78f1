// SdlTextCache: text rendering through SDL_ttf into cached white textures.
#include "host/sdl/SdlTextCache.h"

#include <SDL_ttf.h>

#include <string>

#include "host/sdl/SdlFonts.h"
#include "host/util/HostLog.h"

SdlTextCache::SdlTextCache(SDL_Renderer* renderer, SdlFonts& fonts, size_t maxEntries, size_t maxBytes)
    : renderer_(renderer), fonts_(fonts), maxEntries_(maxEntries < 1 ? 1 : maxEntries), maxBytes_(maxBytes) {
  index_.reserve(maxEntries_ + 1);
}

SdlTextCache::~SdlTextCache() { clear(); }

void SdlTextCache::clear() {
  for (auto& [key, e] : lru_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  index_.clear();
  lru_.clear();
  bytes_ = 0;
}

const SdlTextCache::Entry* SdlTextCache::get(int face, std::string_view text) {
  TTF_Font* font = fonts_.face(face);
  if (text.empty() || !font) return nullptr;
  key_.assign(1, static_cast<char>('0' + face));
  key_.append(text);
  if (auto it = index_.find(key_); it != index_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second);
    ++stats_.hits;
    return it->second->second.texture ? &it->second->second : nullptr;
  }

  Entry e;
  std::string_view drawn = fonts_.prepare(text);
  std::string terminated(drawn);
  ++stats_.textRenders;
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, terminated.c_str(), SDL_Color{255, 255, 255, 255});
  if (surface) {
    e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (e.texture) {
      ++stats_.texturesCreated;
      SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
      e.w = surface->w;
      e.h = surface->h;
      e.bytes = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4;
    }
    SDL_FreeSurface(surface);
  }
  if (!e.texture) {
    // Kept as a failed entry so a frame that draws it again does not render and log it again.
    HostLog::error("text: cannot render \"" + terminated + "\": " + SDL_GetError());
  }
  lru_.emplace_front(key_, e);
  index_.emplace(lru_.front().first, lru_.begin());
  bytes_ += e.bytes;
  evictOver();
  return lru_.front().second.texture ? &lru_.front().second : nullptr;
}

void SdlTextCache::evictOver() {
  // The newest entry (the front) always stays, even alone over the budget.
  while (lru_.size() > 1 && (lru_.size() > maxEntries_ || bytes_ > maxBytes_)) {
    auto& [key, e] = lru_.back();
    if (e.texture) SDL_DestroyTexture(e.texture);
    bytes_ -= e.bytes;
    index_.erase(key);
    lru_.pop_back();
    ++stats_.evictions;
  }
}
