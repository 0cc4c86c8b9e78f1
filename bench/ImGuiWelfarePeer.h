// ImGuiWelfarePeer: the welfare panel built the immediate-mode way with Dear ImGui, from the same
// records and the same layout, so a frame of ours can be set against a frame of a mature toolkit.
// No GPU backend: each frame runs from NewFrame to Render and stops at the draw data.
#pragma once

struct ImGuiContext;

class ImGuiWelfarePeer {
 public:
  // Creates the context and builds the font atlas once.
  ImGuiWelfarePeer();
  ~ImGuiWelfarePeer();
  ImGuiWelfarePeer(const ImGuiWelfarePeer&) = delete;
  ImGuiWelfarePeer& operator=(const ImGuiWelfarePeer&) = delete;

  // One frame of the panel for the hub's selected tab at the hub's scroll offset, with the mouse at
  // the host's hover position (a hovered slot shows its item in a tooltip).
  void frame();
  // Of the last frame: vertices in the draw data, and the rows the list clipper let through.
  int vertices() const { return vertices_; }
  int rowsSubmitted() const { return rows_; }

 private:
  ImGuiContext* context_ = nullptr;
  int vertices_ = 0;
  int rows_ = 0;
};
