// FeatureHooks: installs the feature hub into the host's hook table in one call that client/ makes.
#pragma once

struct HostHooks;

class FeatureHooks {
 public:
  // Sets the hub's hooks and registers its two server messages (news 104, welfare 103):
  //   updatePointer       <- TorvaneFeatures::updatePointer (the hub's input, when no panel is shown)
  //   paintOverlay        <- TorvaneFeatures::paintOverlay (dim layer and open view)
  //   gameScreenPaintEnd  <- TorvaneFeatures::paint (the menu button)
  static void install(HostHooks& hooks);
  // Clears what install set.
  static void uninstall(HostHooks& hooks);
};
