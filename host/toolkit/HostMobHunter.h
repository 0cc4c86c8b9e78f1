// The mob hunter: attacks monsters, picks up drops and uses beans, as its settings say.
#pragma once

class HostMobHunter {
public:
  // FIXME: the hunter's engine comes with the automation work; it does nothing yet.
  static void update() {}
};
