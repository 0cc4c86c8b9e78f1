// CrowdedMap: the crowded map of the client's benchmark and of its steady-frame test, put up through
// the embedded dev server's control as a player's script would: the character goes to the misty forest
// ("Rừng Sương Mù", map 2: 1,440 px across, it arrives in the middle, the map's own two monsters on
// screen and its super monster off it), is made sturdy enough to stand the crowd for a whole run, and
// the crowd comes on its screen: monsters of the map's kind, copies of the server players walking, and
// drops. The monsters within reach hit the character; its attack key strikes back.
#pragma once

#include <string>

class ClientApp;

namespace CrowdedMap {

constexpr int kMap = 2;
constexpr int kOnScreenMonsters = 60;  // the map's own two and 58 of the crowd's
constexpr int kMonsters = 58, kPlayers = 20, kItems = 100;
constexpr int kFarMonsters = 600 - 3 - kMonsters;  // the map then holds 600, 60 of them on screen
constexpr int kAttackEveryFrames = 20;

// A dev control command; false (and the reason on stderr) when it was refused.
bool command(ClientApp& app, const std::string& words);
// Puts the crowd up from the game screen; false when the map or the crowd did not come. The hunter's
// pick-up is switched off, so the drops stay and the character stays where it stands.
bool putUp(ClientApp& app);
// Then the far crowd: the map holds 600 monsters, 60 of them on screen.
bool addFar(ClientApp& app);
// The crowded map shows: the game screen on the map, most of its monsters on screen drawn.
bool shows();
// Before frame i of a run: the attack key every kAttackEveryFrames frames.
void strike(int frame);
// Frames of the fight with its attacks until everything it shows has been drawn once: the names, and
// the damage numbers on a monster and on the character in both their fonts (at least 60 frames, at
// most 600); false when a kind of number never showed.
bool warmUp(ClientApp& app);
// The texts of play that change as it goes, after a frame: the boss lines' times, the info lines, the
// speech bubbles. A frame after which any differs had to render it. (The damage numbers are not among
// them: they are drawn from digits made once.)
std::string changingTexts();

}  // namespace CrowdedMap
