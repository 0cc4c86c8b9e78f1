// The key map over SDL keycodes, and the host input loop's use of it (Shift forms, dropped keys).
#include <gtest/gtest.h>

#include <vector>

#include "host/HostHooks.h"
#include "host/input/HostInput.h"
#include "resources/MyKeyMap.h"
#include "tests/support/TestHost.h"

namespace {

// Builds the pairs the map should hold, in the order it should hold them: 26 letters, 10 digits,
// then 17 single keys, 53 in all. The order counts, because the table test compares position by
// position.
std::vector<std::pair<SDL_Keycode, int>> expectedTable() {
  std::vector<std::pair<SDL_Keycode, int>> t;
  // SDL gives letter keys their lowercase ASCII codes in one unbroken run, so the index reaches
  // each of them: i = 2 pairs SDLK_c with 99.
  for (int i = 0; i < 26; ++i) t.emplace_back(SDLK_a + i, 'a' + i);
  for (int i = 0; i < 10; ++i) t.emplace_back(SDLK_0 + i, '0' + i);
  t.insert(t.end(), {{SDLK_SPACE, 32},
                     {SDLK_F1, -21},
                     {SDLK_F2, -22},
                     {SDLK_EQUALS, -25},
                     {SDLK_MINUS, 45},
                     {SDLK_F3, -23},
                     {SDLK_UP, -1},
                     {SDLK_DOWN, -2},
                     {SDLK_LEFT, -3},
                     {SDLK_RIGHT, -4},
                     {SDLK_BACKSPACE, -8},
                     {SDLK_RETURN, -5},
                     {SDLK_PERIOD, 46},
                     {SDLK_AT, 64},
                     {SDLK_TAB, -26},
                     {SDLK_KP_ENTER, -5},
                     {SDLK_COMMA, 44}});
  return t;
}

}  // namespace

TEST(KeyMap, WholeTableInInsertionOrder) {
  auto expected = expectedTable();
  ASSERT_EQ(MyKeyMap::kEntries.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(MyKeyMap::kEntries[i].first, expected[i].first) << i;
    EXPECT_EQ(MyKeyMap::kEntries[i].second, expected[i].second) << i;
    EXPECT_EQ(MyKeyMap::map(expected[i].first), expected[i].second) << i;
  }
  EXPECT_EQ(MyKeyMap::h.size(), 53u);
}

TEST(KeyMap, SelectEqualsAndMinusCodes) {
  EXPECT_EQ(MyKeyMap::map(SDLK_RETURN), -5);
  EXPECT_EQ(MyKeyMap::map(SDLK_KP_ENTER), -5);
  EXPECT_EQ(MyKeyMap::map(SDLK_EQUALS), -25);
  EXPECT_EQ(MyKeyMap::map(SDLK_MINUS), 45);
}

// Zero means "no entry". 'A' and 'Z' belong here because the table holds the lowercase codes, and
// a keypad digit does not fall back to the digit row.
TEST(KeyMap, KeysOutsideTheTableGiveZero) {
  const SDL_Keycode outside[] = {
      SDLK_KP_0,   SDLK_KP_5,  SDLK_KP_9,      SDLK_F4,    SDLK_F12,  SDLK_ESCAPE,      SDLK_DELETE, SDLK_LSHIFT,
      SDLK_RSHIFT, SDLK_SLASH, SDLK_SEMICOLON, SDLK_QUOTE, SDLK_HASH, SDLK_LEFTBRACKET, 'A',         'Z',
      0,           -1};
  for (SDL_Keycode k : outside) EXPECT_EQ(MyKeyMap::map(k), 0) << k;
}

TEST(KeyMap, InputLoopShiftFormsAndDroppedKeys) {
  TestHost host;
  std::vector<int> seen;
  HostHooks::table().mapKey = [](int k) { return MyKeyMap::map(k); };
  // Records the codes in call order. The lambda holds a reference to the local vector, so the hook
  // has to be cleared before the test returns.
  HostHooks::table().gameKey = [&](int code) {
    seen.push_back(code);
    return false;
  };
  struct Case {
    SDL_Keycode key;
    bool shift;
    int code;
  };
  // Shift alters two of these keys: minus goes from 45 to 95 and 2 from 50 to 64. With Shift held,
  // 3 stays 51 and a stays 97.
  const Case cases[] = {{SDLK_MINUS, false, 45}, {SDLK_MINUS, true, 95}, {SDLK_2, false, 50},    {SDLK_2, true, 64},
                        {SDLK_3, true, 51},      {SDLK_a, true, 97},     {SDLK_ESCAPE, true, 0}, {SDLK_KP_1, false, 0}};
  std::vector<int> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(HostInput::keyDown(c.key, c.shift), c.code) << c.key;
    if (c.code != 0) expected.push_back(c.code);
    // The release takes no Shift state, so Shift with minus goes down as 95 and comes up as 45.
    EXPECT_EQ(HostInput::keyUp(c.key), MyKeyMap::map(c.key));
  }
  // Six codes are expected here: 45, 95, 50, 64, 51, 97. The comparison has to come before the
  // presses below, which use the same handler.
  EXPECT_EQ(seen, expected);  // a 0 never reaches the key handler

  // Return and Keypad Enter both fire; the release clears the hold.
  for (SDL_Keycode k : {SDLK_RETURN, SDLK_KP_ENTER}) {
    // Without this, a press left over from Return could satisfy the check for Keypad Enter.
    HostCanvas::clearKeyPressed();
    HostInput::keyDown(k, false);
    EXPECT_TRUE(HostCanvas::keyPressed[HostKey::SLOT_FIRE]);
    EXPECT_TRUE(HostCanvas::keyHold[HostKey::SLOT_FIRE]);
    HostInput::keyUp(k);
    EXPECT_FALSE(HostCanvas::keyHold[HostKey::SLOT_FIRE]);
  }
  HostHooks::table().mapKey = nullptr;
  HostHooks::table().gameKey = nullptr;
}
