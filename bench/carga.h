#pragma once
// The machine's load averages (1, 5 and 15 minutes, from /proc/loadavg):
// benchmarks print them beside their figures, since others share the cores.
#include <cstdio>
#include <string>

inline std::string cargaMaquina() {
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    char linea[128] = "?";
    if (f) {
        if (!std::fgets(linea, sizeof linea, f)) linea[0] = 0;
        std::fclose(f);
    }
    std::string s = linea;
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}
