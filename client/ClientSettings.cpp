// The client's saved window settings.
#include "client/ClientSettings.h"

#include "client/ClientApp.h"
#include "host/platform/HostSettingsStore.h"

namespace {

// Ties the running client's options to one group of the settings store. install keeps a pointer to
// the caller's options and registers load and save, which both work through that pointer, so the
// options must stay alive until uninstall. load fills the options, window and fullscreen flag from
// a record, and save writes them back.
constexpr const char* kGroup = "client";
ClientOptions* options = nullptr;  // the running client's; set by install

}  // namespace

void ClientSettings::install(ClientOptions& o) {
  options = &o;
  fullscreen = o.fullscreen;
  HostSettingsStore::add({kGroup, false, &load, &save, nullptr});
  // What the command line chose is kept for the next run.
  HostSettingsStore::changed();
}

void ClientSettings::uninstall() {
  HostSettingsStore::remove(kGroup);
  options = nullptr;
}

void ClientSettings::load(const HostSettingsRecord& s) {
  ClientOptions& o = *options;
  if (!o.zoomGiven) s.read("zoom", o.zoom, 1, 4);
  if (!o.sizeGiven) {
    int w = o.width, h = o.height;
    // Both sizes are read into copies first, so the saved size is taken as a pair or not at all.
    if (s.read("width", w, 160, 4096) && s.read("height", h, 120, 4096)) o.width = w, o.height = h;
  }
  if (!o.accountGiven) s.read("account", o.account);
  if (!o.fullscreen) s.read("fullscreen", fullscreen);
  o.fullscreen = fullscreen;
  s.read("windowX", window.x, -65536, 65536);
  s.read("windowY", window.y, -65536, 65536);
  s.read("windowW", window.w, 1, 65536);
  s.read("windowH", window.h, 1, 65536);
}

void ClientSettings::save(HostSettingsRecord& s) {
  const ClientOptions& o = *options;
  s.set("zoom", o.zoom);
  s.set("width", o.width);
  s.set("height", o.height);
  s.set("account", o.account);
  s.set("fullscreen", fullscreen);
  // A zero size means no place is known yet, so none is stored.
  if (window.w > 0 && window.h > 0) {
    s.set("windowX", window.x);
    s.set("windowY", window.y);
    s.set("windowW", window.w);
    s.set("windowH", window.h);
  }
}
