#pragma once
// The resident memory of this process in kB (from /proc/self/statm), for the benchmarks that show
// whether memory stays flat over their runs.
#include <cstdio>
#include <unistd.h>

inline long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
