// BenchSuites: the registration of each group of benchmarks, called by the benchmark's main in the
// order of the report.
#pragma once

// Frames of every view into the command list, and the immediate-mode peer of the welfare panel.
void registerViewBenchmarks();
// Decoding of the welfare and news messages, whole and cut short, beside memcpy of the same bytes.
void registerDecodeBenchmarks();
// One combat step of the dev server's world with 200 characters hunting at once.
void registerCombatBenchmarks();
