// T1: the Vietnamese language table; load assigns every field of mResources.
#pragma once

#include "resources/mResources.h"

class T1 : public mResources {
 public:
  // Assigns all texts and new arrays. Three fields are built from the host at load time: the
  // password help (with the web link then in effect), the options caption of the automation
  // toolkit's menu, and the race and hair-style names of client type 7.
  static void load();
};
