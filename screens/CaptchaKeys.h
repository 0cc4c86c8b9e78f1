// CaptchaKeys: the keys the player answers a captcha with: the keyboard's digit keys and Backspace
// and, on a touch device, a row of on-screen keys above the HUD. Each typed key fills the next place
// of the keys the creature carries; the answer goes to the server as soon as its last place is typed,
// as a code entry does, and the server's next captcha message tells how it went.
#pragma once

#include <array>

#include "host/draw/HostRect.h"

class HostGraphics;

class CaptchaKeys {
 public:
  // The row: the digits 1 to 9 and 0, as on a phone's top row, then the erase key.
  static constexpr int KEY_COUNT = 11;
  static constexpr int KEY_ERASE = KEY_COUNT - 1;
  static constexpr int KEY_MIN = 28;   // px: the smallest side of a key, hit box and frame alike
  static constexpr int KEY_SIZE = 32;  // px: a key's side where the width allows it
  static constexpr int GAP = 4;        // px between keys and between the two rows of a narrow screen
  static constexpr int MARGIN = 6;     // px kept free at the screen's sides
  static constexpr int BOTTOM = 60;    // px from the screen's bottom: above the HUD's and the toolkit's buttons

  // Where the keys are, from the canvas size: one row, or two where one does not fit at KEY_MIN.
  struct Layout {
    std::array<HostRect, KEY_COUNT> keys{};  // hit box and drawn frame of each key
    int columns = 0, rows = 0;
  };
  static Layout layout();

  // The character key i types: '1' .. '9', '0'; 0 for the erase key.
  static char keyAt(int i);

  // A client key code while the game screen has the input: a digit types, Backspace erases. True
  // when taken (only while a captcha is shown and no panel or menu covers the game).
  static bool onKey(int code);
  // Taps on the on-screen keys of a touch device while a captcha is shown; true when a key took one.
  static bool updatePointer();
  // The on-screen keys of a touch device while a captcha is shown, the held one lit.
  static void paint(HostGraphics& g);

 private:
  static void type(char key);
  static void erase();
};
