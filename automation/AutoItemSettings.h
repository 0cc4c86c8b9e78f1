// AutoItemSettings: the auto-use list and the auto-buy record kept between runs, per account and by
// item template, so that they survive a bag that was sorted or changed in between.
#pragma once

class HostSettingsRecord;

class AutoItemSettings {
 public:
  // Adds the group "autoitem" to the host's settings store; called by the automation's installer.
  static void install();
  static void uninstall();

  static void Load(const HostSettingsRecord& s);
  static void Save(HostSettingsRecord& s);
  static void Reset();  // no records: another account is about to load its own
};
