// The chat field on the game screen: opened by its key and its button, typed into, drawn, submitted
// to its listener and cancelled.
#include "host/game/HostGameHud.h"
#include "host/text/HostText.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostChatFieldView.h"
#include "tests/game/GameTestHost.h"

namespace {

// Drives the chat field through a whole GameHost: text goes in by HostCanvas::onTextInput, a frame
// draws it, and the checks read the recorded draw calls and the field's state. The field is one
// shared instance, so what one opening leaves in it is still there at the next. This listener
// stands in where a test needs to see which callback ran: submitted texts collect in order and
// cancels are counted. Other tests let the game screen listen.
struct Listener : HostChatListener {
  std::vector<std::string> got;
  int cancelled = 0;
  void onChatFromMe(const std::string& text, const std::string&) override { got.push_back(text); }
  void onCancelChat() override { ++cancelled; }
};

int centreX(const HostRect& r) { return r.x + r.w / 2; }
int centreY(const HostRect& r) { return r.y + r.h / 2; }

TEST(ChatField, TheChatKeyOpensItTypedTextShowsAndReturnSubmits) {
  GameHost host;
  HostChatField& f = HostChatField::instance();
  // Left by the automation's number entry: the game's chat starts afresh.
  f.strChat = "Nhập số lượng", f.prompt = "Số", f.setInputType(HostChatField::NUMERIC);
  // Opening by the key has to replace the caption and the numeric input type set above, or chat
  // would open as a number box.
  host.key(HostGameHud::KEY_CHAT);
  ASSERT_TRUE(f.isShown);
  EXPECT_EQ(f.strChat, "Chat");
  EXPECT_EQ(f.inputType, HostChatField::ANY);
  HostCanvas::onTextInput("xin chào");
  host.frame();
  HostChatFieldView::Layout l = HostChatFieldView::layout();
  // Matched by both text and height, so the same word drawn elsewhere on the screen does not count
  // as the caption.
  const DrawCall* caption = nullptr;
  for (const DrawCall* t : host.backend.texts())
    if (t->text == "Chat" && t->y == l.captionY) caption = t;
  EXPECT_NE(caption, nullptr);
  const DrawCall* typed = host.backend.findText("xin chào");
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->y, l.textY);
  EXPECT_NE(host.backend.findText("chat"), nullptr);  // the prompt

  // The caret blinks after the text.
  bool shown = false, hidden = false;
  // Two blink periods are long enough to see the caret both on and off, wherever in its cycle the
  // loop starts.
  for (int i = 0; i < 2 * HostChatFieldView::kCaretBlinkFrames; ++i) {
    host.frame();
    // The caret is a fill one pixel wide just after the text: 8 characters of 6 px plus 1 put it
    // 49 px right of the text's start. Characters count here, not bytes.
    bool caret = false;
    for (const DrawCall& c : host.backend.calls)
      caret |= c.kind == DrawCall::Fill && c.w == 1 && c.x == typed->x + 8 * 6 + 1 && c.y == l.textY;
    (caret ? shown : hidden) = true;
  }
  EXPECT_TRUE(shown && hidden);

  // Keys go to the field, not to the character.
  HostCanvas::pressKey(HostKey::CODE_RIGHT);
  host.frames(5);
  HostCanvas::releaseKey(HostKey::CODE_RIGHT);
  EXPECT_EQ(GameHost::me().x, 200);

  // With the field open the fire key submits.
  host.key(HostKey::CODE_FIRE);
  EXPECT_FALSE(f.isShown);
  host.frame();
  EXPECT_NE(host.backend.findText("xin chào"), nullptr) << "said over the player";
}

TEST(ChatField, TheButtonsSubmitAndCancelForItsListener) {
  GameHost host;
  Listener listener;
  HostChatField& f = HostChatField::instance();
  HostChatFieldView::Layout l = HostChatFieldView::layout();

  f.startChat(&listener, "");
  HostCanvas::onTextInput("30");
  host.frame();
  host.tap(centreX(l.send), centreY(l.send));
  EXPECT_FALSE(f.isShown);
  EXPECT_EQ(listener.got, std::vector<std::string>{"30"});

  f.startChat(&listener, "");
  HostCanvas::onTextInput("abc");
  host.frame();
  host.tap(centreX(l.cancel), centreY(l.cancel));
  EXPECT_FALSE(f.isShown);
  EXPECT_EQ(listener.cancelled, 1);
  // Still the one text from the first half: the cancelled "abc" was not submitted.
  EXPECT_EQ(listener.got.size(), 1u);
  // Forty frames give a walk started by mistake time to show in x.
  host.frames(40);
  EXPECT_EQ(GameHost::me().x, 200) << "the field's taps are not walks";
}

TEST(ChatField, TheHudButtonOpensIt) {
  GameHost host;
  host.frame();
  HostGameHud::Layout l = HostGameHud::layout();
  host.tap(centreX(l.chat), centreY(l.chat));
  EXPECT_TRUE(HostChatField::instance().isShown);
  EXPECT_EQ(HostChatField::instance().listener, HostGameScreen::instance);
  host.frames(10);
  EXPECT_EQ(GameHost::me().x, 200);
}

TEST(ChatField, ALongTextShowsItsEndWithinTheField) {
  GameHost host;
  host.key(HostGameHud::KEY_CHAT);
  std::string longText;
  // 40 times 5 characters plus the last 4 make 204, or 1224 px at 6 px each.
  for (int i = 0; i < 40; ++i) longText += "ngày ";
  longText += "cuối";
  HostCanvas::onTextInput(longText);
  host.frame();
  HostChatFieldView::Layout l = HostChatFieldView::layout();
  const DrawCall* shown = nullptr;
  for (const DrawCall* t : host.backend.texts())
    if (t->y == l.textY && t->text.size() > 10) shown = t;
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->text.ends_with("cuối"));
  EXPECT_LE(shown->x + static_cast<int>(HostText::utf16Length(shown->text)) * 6, l.textX + l.textW);
  // Fewer bytes than were typed shows that the text was really cut.
  EXPECT_LT(shown->text.size(), longText.size());
  // Cut between code points: the shown text is whole UTF-8.
  EXPECT_NE(static_cast<unsigned char>(shown->text[0]) & 0xC0, 0x80);
}

}  // namespace

namespace {

TEST(ChatField, AHugePasteShowsItsEndOnly) {
  std::string paste(200000, 'a');
  paste += "ố cuối";
  // 300 px hold 50 characters of 6 px, out of more than 200000.
  std::string_view shown = HostChatFieldView::fittingTail(paste, 300);
  EXPECT_TRUE(shown.ends_with("ố cuối"));
  EXPECT_LE(HostText::utf16Length(shown) * 6, 300);
  // At least 49 characters must be shown, so a tail cut much too short fails as well.
  EXPECT_GE(HostText::utf16Length(shown) * 6, 300 - 6);
  EXPECT_TRUE(HostChatFieldView::fittingTail(paste, 0).empty());
}

}  // namespace
