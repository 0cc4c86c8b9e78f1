// ImGuiWelfarePeer: the rows, tabs and tooltip of the welfare panel as ImGui widgets and draw-list calls.
#include "bench/ImGuiWelfarePeer.h"

#include <imgui.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "features/TorvaneFeatures.h"
#include "host/input/HostCanvas.h"
#include "host/text/HostFormat.h"

namespace {

using TF = TorvaneFeatures;

// A missing image becomes id 0 instead of a null dereference. The ids are only labels here, but
// ImGui starts a new draw command when the texture changes, so they still shape the draw data.
ImTextureID texture(const HostImage* img) {
  return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(img ? img->native : 0));
}
// The offset keeps small icon ids apart from the font atlas, which has id 1: icon 1 becomes
// 0x10001.
ImTextureID iconTexture(int iconId) { return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(0x10000 + iconId)); }

ImVec2 add(ImVec2 a, float dx, float dy) { return {a.x + dx, a.y + dy}; }

// Centred text through the draw list, as our centred drawString.
void centredText(ImDrawList* dl, ImVec2 centre, ImU32 colour, const char* begin, const char* end) {
  // Only x is centred; centre.y is the top of the text. A 40 pixel wide text centred at x = 100
  // starts at 80.
  ImVec2 size = ImGui::CalcTextSize(begin, end);
  dl->AddText({centre.x - size.x / 2, centre.y}, colour, begin, end);
}

// The item popup's lines, formatted in the frame as immediate-mode code does.
void itemTooltip(const HostItem& item) {
  ImGui::BeginTooltip();
  if (item.template_) ImGui::TextUnformatted(item.template_->name.c_str());
  // Static, so its capacity is reused from frame to frame; ImGui::Text formats the characters into
  // the window's draw data at once and keeps no pointer to it.
  static std::string quantity;
  HostFormat::moneyInto(quantity, item.quantity);
  ImGui::Text("Số Lượng: %s", quantity.c_str());
  for (const auto& o : item.options) {
    if (!o) continue;
    ImGui::Text("%s %d", o->name().c_str(), o->param());
  }
  if (item.template_ && !item.template_->description.empty()) {
    ImGui::Separator();
    // Wraps long descriptions at this x within the tooltip window; the pop below has to match, or
    // the setting stays on the window's stack.
    ImGui::PushTextWrapPos(154.0f);
    ImGui::TextUnformatted(item.template_->description.c_str());
    ImGui::PopTextWrapPos();
  }
  ImGui::EndTooltip();
}

}  // namespace

ImGuiWelfarePeer::ImGuiWelfarePeer() {
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Null names keep ImGui from reading or writing its settings and log files, so no run depends on
  // what an earlier one left on disk.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // The canvas size is read once, here, so HostCanvas needs its final size before the peer is
  // constructed.
  io.DisplaySize = ImVec2(static_cast<float>(HostCanvas::width), static_cast<float>(HostCanvas::height));
  // A fixed time step instead of the measured one: ImGui's timers advance equally in each frame,
  // however long it took.
  io.DeltaTime = 1.0f / 60.0f;
  io.Fonts->AddFontDefault();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // Called for its side effect: it builds the atlas, which NewFrame needs when no renderer backend
  // does it. The pixels are not uploaded anywhere.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(1)));
}

ImGuiWelfarePeer::~ImGuiWelfarePeer() { ImGui::DestroyContext(context_); }

void ImGuiWelfarePeer::frame() {
  // ImGui calls act on one global current context, so it is selected again in case another was
  // made current since the last frame.
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Set before NewFrame, which works out from it the window under the mouse; the hover tests below
  // rely on that.
  io.MousePos = ImVec2(static_cast<float>(HostCanvas::hoverX), static_cast<float>(HostCanvas::hoverY));
  ImGui::NewFrame();

  const TF::WelfareLayout l = TF::welfareLayout();
  const ImU32 white = IM_COL32(255, 255, 255, 255);
  ImGui::GetBackgroundDrawList()->AddRectFilled({0, 0}, io.DisplaySize, IM_COL32(0, 0, 0, 115));

  ImGui::SetNextWindowPos(ImVec2(static_cast<float>(l.bx), static_cast<float>(l.by)));
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(l.bw), static_cast<float>(l.bh)));
  ImGui::Begin("Phúc lợi", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoMove);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 origin(static_cast<float>(l.bx), static_cast<float>(l.by));
  dl->AddImage(texture(TF::imgPlBg), origin, add(origin, static_cast<float>(l.bw), static_cast<float>(l.bh)));

  // The tab column and the close icon.
  const int tabCount = static_cast<int>(TF::phucLoiTabs.size());
  for (int i = 0; i < tabCount; ++i) {
    HostRect t = l.tab(i);
    ImGui::SetCursorScreenPos(ImVec2(static_cast<float>(t.x), static_cast<float>(t.y)));
    // The index goes into the widget id, so two tabs with the same name remain separate buttons.
    ImGui::PushID(i);
    // Goes into the draw list before the button, so the button's frame and label are painted over
    // the picture.
    dl->AddImage(texture(i == TF::selTab ? TF::imgPlTab1 : TF::imgPlTab0), ImGui::GetCursorScreenPos(),
                 add(ImGui::GetCursorScreenPos(), static_cast<float>(t.w), static_cast<float>(t.h)));
    ImGui::Button(TF::phucLoiTabs[static_cast<size_t>(i)].name.c_str(),
                  ImVec2(static_cast<float>(t.w), static_cast<float>(t.h)));
    ImGui::PopID();
  }
  HostRect c = l.closeRect();
  ImGui::SetCursorScreenPos(ImVec2(static_cast<float>(c.x), static_cast<float>(c.y)));
  ImGui::InvisibleButton("close", ImVec2(static_cast<float>(c.w), static_cast<float>(c.h)));
  // Reads the rectangle of the last item, so it has to follow the InvisibleButton directly.
  dl->AddImage(texture(TF::imgPlClose), ImGui::GetItemRectMin(), ImGui::GetItemRectMax());

  // Reset outside the condition, so a frame without a valid selected tab reports 0 rows.
  rows_ = 0;
  if (TF::selTab >= 0 && TF::selTab < tabCount) {
    const TF::PhucLoiTab& tab = TF::phucLoiTabs[static_cast<size_t>(TF::selTab)];
    const std::string& header = tab.tichLuy.empty() ? tab.info : tab.tichLuy;
    centredText(dl, ImVec2(static_cast<float>(l.headerX), static_cast<float>(l.headerY)), white, header.c_str(),
                header.c_str() + header.size());

    // The list: a child window clipped to the list area, scrolled to the hub's offset.
    ImGui::SetCursorScreenPos(ImVec2(static_cast<float>(l.listX), static_cast<float>(l.listY)));
    ImGui::BeginChild("list", ImVec2(static_cast<float>(l.listW), static_cast<float>(l.listH)), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
    // ImGui applies this target at the child's next Begin, so a changed offset shows in the
    // following frame.
    ImGui::SetScrollY(static_cast<float>(TF::scrollY));
    // Without spacing, each row advances the cursor by exactly the pitch given to the clipper.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImDrawList* ldl = ImGui::GetWindowDrawList();
    const float rowW = static_cast<float>(l.rowW), rowH = static_cast<float>(l.rowH);
    const float slotS = static_cast<float>(l.slotS);
    const float textDy = static_cast<float>(l.textY(0)), itemDy = static_cast<float>(l.itemTop(0));
    static std::string quantity;
    // Two ints at their longest take 11 + 1 + 11 characters and the terminator, 24 bytes, so the
    // progress text always fits.
    char progress[32];

    ImGuiListClipper clipper;
    // With the height given, the clipper needn't measure a first row. At a pitch of 40, a list 200
    // high scrolled by 100 needs rows 2 to 7.
    clipper.Begin(static_cast<int>(tab.mocs.size()), static_cast<float>(l.pitch));
    while (clipper.Step()) {
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
        const TF::PhucLoiMoc& moc = tab.mocs[static_cast<size_t>(i)];
        ++rows_;
        // The row's origin, already scrolled; it is kept because every widget below moves the
        // cursor.
        const ImVec2 p = ImGui::GetCursorScreenPos();
        // A framed row, its name and its progress, right-aligned.
        ldl->AddImage(texture(TF::imgPlRow), p, add(p, rowW, rowH));
        ImGui::SetCursorScreenPos(add(p, static_cast<float>(l.nameDx), textDy));
        ImGui::TextUnformatted(moc.name.c_str(), moc.name.c_str() + moc.name.size());
        int n = std::snprintf(progress, sizeof progress, "%d/%d", moc.count, moc.maxCount);
        float pw = ImGui::CalcTextSize(progress, progress + n).x;
        // In a row 300 wide with btnRight 10, a text 30 wide starts at 260 and ends at 290.
        ImGui::SetCursorScreenPos(add(p, rowW - static_cast<float>(l.btnRight) - pw, textDy));
        ImGui::TextUnformatted(progress, progress + n);
        // Three slots, each with its icon and quantity; a hovered one shows the item.
        ImGui::PushID(i);
        for (size_t k = 0; k < moc.items.size(); ++k) {
          const HostItemPtr& item = moc.items[k];
          // slotX() is a screen position; taking off listX leaves the offset within the row.
          const ImVec2 s = add(p, static_cast<float>(l.slotX(static_cast<int>(k)) - l.listX), itemDy);
          ImGui::SetCursorScreenPos(s);
          ImGui::Image(texture(TF::imgPlSlot), ImVec2(slotS, slotS));
          // Asked right after the Image, since it refers to the last item submitted; the answer is
          // used once the icon and quantity are drawn.
          const bool hovered = ImGui::IsItemHovered();
          // Comes after the slot's picture, so an empty entry still shows its frame.
          if (!item) continue;
          if (item->template_)
            ldl->AddImage(iconTexture(item->template_->iconId), add(s, 8, 8), add(s, slotS - 8, slotS - 8));
          if (item->quantity > 1) {
            HostFormat::moneyInto(quantity, item->quantity);
            centredText(ldl, add(s, slotS / 2, slotS - 10), white, quantity.c_str(),
                        quantity.c_str() + quantity.size());
          }
          if (hovered) itemTooltip(*item);
        }
        // The button with its caption.
        ImGui::SetCursorScreenPos(add(p, static_cast<float>(l.btnX() - l.listX), itemDy));
        ldl->AddImage(texture(TF::canClaim(moc) ? TF::imgPlBtn0 : TF::imgPlBtn1), ImGui::GetCursorScreenPos(),
                      add(ImGui::GetCursorScreenPos(), static_cast<float>(l.btnW), static_cast<float>(l.btnH)));
        // The caption is the same in every row; the PushID(i) above is what gives each button its
        // own id.
        ImGui::Button("Nhận", ImVec2(static_cast<float>(l.btnW), static_cast<float>(l.btnH)));
        ImGui::PopID();
        // The next row starts one pitch lower.
        ImGui::SetCursorScreenPos(p);
        // Takes up the full pitch from the row's origin, whatever the widgets did to the cursor,
        // so the clipper's positions hold.
        ImGui::Dummy(ImVec2(rowW, static_cast<float>(l.pitch)));
      }
    }
    // Popped before EndChild, in the window where it was pushed.
    ImGui::PopStyleVar();
    ImGui::EndChild();
  }
  ImGui::End();
  ImGui::Render();
  // Valid only after Render, which assembles the draw data of all windows, the tooltip included.
  vertices_ = ImGui::GetDrawData()->TotalVtxCount;
}
