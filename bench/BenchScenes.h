// BenchScenes: each view the benchmarks measure, as a set-up and one frame of exactly the calls the
// host makes into the layer for that view. The benchmark and the steady-frame test share them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class BenchHost;

struct BenchScene {
  std::string name;             // "welfare/255/hover": the view, its content, its state
  void (*setup)(BenchHost& h);  // puts the view on screen with its content, from any earlier scene
  void (*frame)(BenchHost& h);  // one steady frame: update, then paint into the command list
  const char* shows;            // a text every frame of the view draws; "" = any draw command
};

// The one host of the process: the hub keeps its images for the life of the process, so the host
// that served them must stay too.
BenchHost& benchHost();

const std::vector<BenchScene>& benchScenes();
const BenchScene* findBenchScene(std::string_view name);

// True when the last frame drew the text the scene must show: a view that silently stopped showing
// its content would otherwise measure as fast.
bool sceneShows(const BenchHost& h, const BenchScene& s);

// Set-up, then `frames` frames so that every lazy build and buffer has happened before measuring.
void startScene(BenchHost& h, const BenchScene& s, int frames = 120);
