// A steady frame of every view allocates nothing: layouts are values, per-paint captions use reused
// buffers, and wrapped lines are built once. Counted with a replaced global operator new.
#include "host/draw/HostGraphics.h"
#include "tests/features/FeaturesTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace {

using TF = TorvaneFeatures;

// Frames of the hub's own work (input, button, overlay) on a backend that keeps nothing.
long allocationsOverSteadyFrames(int frames) {
  NullBackend null;
  HostGraphics g(null);
  g.beginFrame(HostCanvas::width, HostCanvas::height);
  TF::updatePointer();
  TF::paint(g);
  TF::paintOverlay(g);  // warm-up: lazy builds happen here
  AllocationCounter::Scope heap;
  for (int i = 0; i < frames; ++i) {
    TF::updatePointer();
    TF::paint(g);
    TF::paintOverlay(g);
  }
  return static_cast<long>(heap.read().count);
}

}  // namespace

class SteadyFrame : public HubTest {
 protected:
  SteadyFrame() {
    registerAllImages();
    HostItemTemplates::clear();
    HostItemTemplates::add({1, "Kiếm Sắt", 101, "Thanh kiếm bền, rèn từ sắt núi.", 0});
    HostItemTemplates::addOption({0, "Tấn công +#"});
  }
};

TEST_F(SteadyFrame, WelfarePanelWithAHoverPopupAllocatesNothing) {
  std::vector<Bytes> rows;
  for (int i = 0; i < 40; ++i)
    rows.push_back(Wire::moc(0, 2, 2, i, "Mốc " + std::to_string(i), 123456 + i, i % 2, 1000 + i,
                             {Wire::item(1, 1500 + i, {{0, 7}}), Wire::item(1, 12345678)}));
  openWelfare(Wire::welfare({Wire::tab("Nạp", 2, "info", "Tích lũy", rows)}));
  host.hover(246 + 5, 127 + 5);  // the first slot
  host.frame();
  ASSERT_NE(TF::popupItem, nullptr);
  EXPECT_EQ(allocationsOverSteadyFrames(5), 0);
  EXPECT_NE(TF::popupItem, nullptr);
}

TEST_F(SteadyFrame, NewsBoardAndGridAllocateNothing) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "Dòng tin tức số " + std::to_string(i) + "\n";
  openNews(Wire::news({{1, "Tiêu đề rất dài của bài viết đầu tiên", text}, {2, "Hai", "b"}}));
  host.hover(300, 200);
  for (int i = 0; i < 30; ++i) host.key(HostKey::CODE_DOWN);
  EXPECT_EQ(allocationsOverSteadyFrames(5), 0);

  host.key(HostKey::CODE_RIGHT_SOFT);
  openGrid();
  EXPECT_EQ(allocationsOverSteadyFrames(5), 0);
}
