// TransportScr: the travel scene (ship in space or submarine in water) with the gem speed-up.
#pragma once

#include <cstdint>
#include <vector>

#include "host/draw/HostImage.h"
#include "host/ui/HostCommand.h"
#include "host/ui/HostScreen.h"

class TransportScr : public HostScreen, public HostActionListener {
 public:
  static constexpr int ACT_FASTER = 1, ACT_YES = 2, ACT_NO = 3;
  // The server's answer to a transport-now request when it holds no trip for the character.
  static constexpr const char* NO_TRIP_TEXT = "Bạn không ở trong chuyến đi nào";

  TransportScr();
  static TransportScr& gI();

  // The start message (-105): s16 maxTime, s8 type. Begins a trip and shows the screen.
  void start(int16_t maxTimeSeconds, int8_t vesselType);

  void switchToMe() override;
  void update() override;
  void paint(HostGraphics& g) override;
  void updateKey() override { HostScreen::updateKey(); }
  void perform(int idAction, int p) override;

  static inline TransportScr* instance = nullptr;    // the one screen; set by gI
  static inline const HostImage* ship = nullptr;     // loaded on the first switchToMe
  static inline const HostImage* taungam = nullptr;  // the submarine; loaded on the first switchToMe

  int8_t type = 0;                // 0 ship in space, 1 submarine in water; from the start message
  int speed = 5;                  // px per frame of the streaks; the stars move at half
  std::vector<int> posX, posY;    // star positions
  std::vector<int> posX2, posY2;  // streak positions
  int16_t time = 0;               // whole seconds of this trip
  int16_t maxTime = 0;            // trip length in seconds, from the start message
  int64_t last = 0;               // clock ms of the last counted second
  int64_t curr = 0;               // clock ms of the last update

  // Read by tests and the debug overlay.
  int vesselX() const { return cmx + currSpeed; }
  int offset() const { return currSpeed; }
  bool requestSent() const { return transNow; }
  bool spedUp() const { return isSpeed; }

 private:
  // Whether an info line since the transport-now request said the server holds no trip.
  bool noTripAnswered() const;
  int cmx = 0;                      // px horizontal base of the vessel
  int n = 20;                       // stars and streaks
  bool isSpeed = false;             // the speed-up was bought for this trip
  bool transNow = false;            // the transport-now request went out in this trip
  uint64_t infoLinesAtRequest = 0;  // HostInfo::linesAdded when it went out
  int currSpeed = 0;                // px of the vessel right of cmx
};
