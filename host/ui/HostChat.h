// The chat field (text entry at the bottom of the screen) and the chat popups.
#pragma once

#include <memory>
#include <string>

#include "host/platform/HostSettingsStore.h"
#include "host/ui/HostCommand.h"

class HostChatField {
public:
  enum InputType { ANY = 0, NUMERIC = 1 };

  static HostChatField& instance() {
    static HostChatField field;
    return field;
  }

  // Opens the field for listener with text as the addressee.
  void startChat(HostChatListener* l, const std::string& toText) {
    listener = l;
    to = toText;
    text.clear();
    isShown = true;
  }
  // The player submits (Enter) or cancels (Escape); the listener is told.
  void submit() {
    HostChatListener* l = listener ? listener : parentScreen;
    std::string t = text;
    isShown = false;
    if (l) l->onChatFromMe(t, to);
    // An entry dialogue (an interval, a quantity) may have set something that is saved.
    HostSettingsStore::changed();
  }
  void cancel() {
    HostChatListener* l = listener ? listener : parentScreen;
    isShown = false;
    if (l) l->onCancelChat();
  }
  void setInputType(InputType t) { inputType = t; }

  std::string strChat = "Chat";        // caption
  std::string prompt = "chat";         // prompt name
  std::string to;                      // addressee
  std::string text;                    // what has been typed
  bool isShown = false;
  InputType inputType = ANY;
  HostChatListener* listener = nullptr;       // who gets the text; not owned
  HostChatListener* parentScreen = nullptr;   // the default listener (the game screen)
};

struct HostChatPopup {
  std::string text;
  static inline std::unique_ptr<HostChatPopup> current;       // a chat bubble over the screen
  static inline std::unique_ptr<HostChatPopup> serverNotice;  // the server's notice popup
};

class HostTextField {
public:
  static inline bool isQwerty = true;   // a full keyboard is attached
};

class HostLoginScreen {
public:
  static inline bool continuingLogin = false;   // the login screen is logging in automatically
};
