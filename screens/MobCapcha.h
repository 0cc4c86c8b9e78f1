// MobCapcha: the captcha creature that follows the player's character with the captcha picture and
// the typed keys, swoops on an attack and bursts in smoke when solved.
#pragma once

#include "host/draw/HostImage.h"

class HostGraphics;

class MobCapcha {
 public:
  static constexpr const char* kImagePath = "/mainImage/myTexture2dmobCapcha.png";

  static void init();
  // One frame's step while a captcha is shown, before paint: the target from the player's character,
  // the facing, a burst, then the move toward the target (paint shows the place found before it).
  static void update();
  // Draws the captcha picture, the typed keys and the creature where the last update found them.
  static void paint(HostGraphics& g);
  // One smoothing step toward the target (a quarter of the distance, fraction kept in 1/16 px) and
  // one animation step.
  static void moveCamera();

  static inline const HostImage* imgMob = nullptr;  // three 40 x 40 frames stacked vertically; set by init
  static inline int cmtoX = 0, cmtoY = 0;           // screen px target
  static inline int cmx = 0, cmy = 0;               // screen px position
  static inline int cmdx = 0, cmdy = 0;             // 1/16 px remainders of the smoothing
  static inline bool explode = false;               // burst and leave at the next paint; set by the host
  static inline bool isAttack = false;              // swoop onto the character; set by the host
  static inline int delay = 0;                      // frames of the current swoop
  static inline int tF = 0;                         // frames since the last animation step
  static inline int f = 0;                          // animation frame 0..2
  static inline int dir = 0;                        // 1 faces right, -1 left (mirrored)
  static inline int shownX = 0, shownY = 0;         // screen px where paint draws; set by update before its move
  static inline int shownF = 0;                     // animation frame paint draws; set with shownX
};
