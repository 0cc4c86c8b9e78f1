// HostToolkitSettings: the toolkit's settings that last between runs, as two groups of the settings
// store: the automation menu's switches and bean thresholds for every character ("toolkit"), and the
// hunter's filters and the go-back spot of the character playing ("hunter", per account).
#pragma once

class HostSettingsRecord;

class HostToolkitSettings {
 public:
  // Adds both groups to HostSettingsStore (the client calls it once at start).
  static void install();
  static void uninstall();

  static void loadMenu(const HostSettingsRecord& s);
  static void saveMenu(HostSettingsRecord& s);
  static void loadHunter(const HostSettingsRecord& s);
  static void saveHunter(HostSettingsRecord& s);
  static void resetHunter();  // the filters and the go-back spot back to their defaults
};
