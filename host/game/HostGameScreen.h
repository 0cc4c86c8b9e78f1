// HostGameScreen: the screen on which the game is played: the map, the characters, the HUD, and the
// update and paint points of the client layer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/draw/HostImage.h"
#include "host/game/HostCharacter.h"
#include "host/ui/HostCommand.h"
#include "host/ui/HostScreen.h"

// The invitation popup in the upper right corner; the client provides it through HostHooks.
class HostYesNoPopup {
public:
  virtual ~HostYesNoPopup() = default;
  virtual void setPopUp(const std::string& info, HostCommandPtr yes, HostCommandPtr no) = 0;
  virtual void update() = 0;
  virtual void paint(HostGraphics& g) = 0;
  HostCommandPtr cmdYes;
  HostCommandPtr cmdNo;
};

struct HostItemMap {
  int itemMapID = 0;
  int templateId = 0;
  int x = 0, y = 0;        // map px
  int ownerId = -1;        // -1: anyone may pick it
  int pickAttempts = 0;
};

struct HostMonster {
  int mobId = 0;
  int templateId = 0;
  int x = 0, y = 0;
  int hp = 1, hpMax = 1;
  bool isSuper = false;
};

struct HostMagicTree {
  bool isUpdating = false;
  int beans = 0;
};

class HostGameScreen : public HostScreen, public HostChatListener {
public:
  static HostGameScreen& gI();            // creates the one game screen on first use
  static inline HostGameScreen* instance = nullptr;

  void update() override;
  void updateKey() override;
  void paint(HostGraphics& g) override;
  void onChatFromMe(const std::string& text, const std::string& to) override;
  void onCancelChat() override {}

  // Makes a new invitation popup (replacing any earlier one) and fills it.
  static void startYesNoPopup(const std::string& info, HostCommandPtr yes, HostCommandPtr no);
  // Puts the camera on (x, y), or on the player's character for -1; full = no easing.
  static void loadCamera(bool full, int x, int y);
  // Places the camera's top-left at map (x, y) at once, without following the character.
  static void setCamera(int x, int y) { cameraX = x, cameraY = y; }
  // Moves the camera by dx map px (a screen that pans the world behind it).
  static void panCamera(int dx) { cameraX += dx; }
  // The toolkit's automatic play goes on (after a trip that stopped it).
  static void resumeAutoPlay() { isAutoPlay = true; }
  // The captcha creature has left: no captcha is shown any more.
  static void endCaptcha() { captchaMob = false; }
  // The keys typed for the captcha: captchaInput has kCaptchaLength places, each a typed key or
  // kCaptchaBlank, typed from the left. Both false when no captcha is shown, when every place is
  // typed (type) or none is (erase).
  static constexpr int kCaptchaLength = 5;
  static constexpr char kCaptchaBlank = '-';
  static bool typeCaptchaKey(char key);
  static bool eraseCaptchaKey();
  static bool captchaTyped();  // every place is typed

  static inline std::shared_ptr<HostYesNoPopup> yesNoPopup;
  static inline bool captchaMob = false;       // a captcha creature is shown
  static inline bool captchaEnding = false;    // this frame's captcha step ended it; set by update for paint
  static inline std::string captchaInput;      // keys typed for the captcha so far; set by the captcha message
  static inline HostMagicTree magicTree;
  static inline int cameraX = 0, cameraY = 0;  // map px at the screen's top-left
  static inline std::vector<HostCharacter> charsInMap;
  static inline std::vector<HostItemMap> itemsOnMap;
  static inline std::vector<HostNpc> npcs;
  static inline std::vector<HostMonster> monsters;
  // Bumped by whoever adds, removes or moves entries of the three lists above in place, so the world
  // view orders a list by x again only when it changed (a list assigned anew is seen without them).
  static inline uint64_t charsStamp = 0, itemsStamp = 0, monstersStamp = 0;
  static inline bool isAutoPlay = false;
  static inline const HostImage* statusPanelImage = nullptr;
  static inline const HostImage* autoMenuImage = nullptr;
  static inline const HostImage* buttonImage = nullptr;
  static inline const HostImage* buttonFocusImage = nullptr;
  static inline const HostImage* captchaImage = nullptr;

  // Loads the HUD images (once).
  static void loadImages();
};
