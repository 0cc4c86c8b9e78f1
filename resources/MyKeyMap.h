// MyKeyMap: platform keys (SDL keycodes) to the client's key codes; every other key is 0.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>

class MyKeyMap {
 public:
  // The table in its insertion order: letters give their lower-case code point, digits theirs, and the
  // command keys the keypad-style negative codes.
  static constexpr std::array<std::pair<SDL_Keycode, int32_t>, 53> kEntries = {{
      {SDLK_a, 97},      {SDLK_b, 98},    {SDLK_c, 99},    {SDLK_d, 100},       {SDLK_e, 101},        {SDLK_f, 102},
      {SDLK_g, 103},     {SDLK_h, 104},   {SDLK_i, 105},   {SDLK_j, 106},       {SDLK_k, 107},        {SDLK_l, 108},
      {SDLK_m, 109},     {SDLK_n, 110},   {SDLK_o, 111},   {SDLK_p, 112},       {SDLK_q, 113},        {SDLK_r, 114},
      {SDLK_s, 115},     {SDLK_t, 116},   {SDLK_u, 117},   {SDLK_v, 118},       {SDLK_w, 119},        {SDLK_x, 120},
      {SDLK_y, 121},     {SDLK_z, 122},   {SDLK_0, 48},    {SDLK_1, 49},        {SDLK_2, 50},         {SDLK_3, 51},
      {SDLK_4, 52},      {SDLK_5, 53},    {SDLK_6, 54},    {SDLK_7, 55},        {SDLK_8, 56},         {SDLK_9, 57},
      {SDLK_SPACE, 32},  {SDLK_F1, -21},  {SDLK_F2, -22},  {SDLK_EQUALS, -25},  {SDLK_MINUS, 45},     {SDLK_F3, -23},
      {SDLK_UP, -1},     {SDLK_DOWN, -2}, {SDLK_LEFT, -3}, {SDLK_RIGHT, -4},    {SDLK_BACKSPACE, -8}, {SDLK_RETURN, -5},
      {SDLK_PERIOD, 46}, {SDLK_AT, 64},   {SDLK_TAB, -26}, {SDLK_KP_ENTER, -5}, {SDLK_COMMA, 44},
  }};

  // The client key code of a platform key; 0 for a key outside the table (the caller drops it).
  static int32_t map(SDL_Keycode k) {
    auto it = h.find(k);
    return it == h.end() ? 0 : it->second;
  }

  // Built once from kEntries before first use; read-only afterwards.
  static inline const std::unordered_map<SDL_Keycode, int32_t> h{kEntries.begin(), kEntries.end()};
};
