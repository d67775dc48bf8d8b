#pragma once
// The resident memory of this process in kB (from /proc/self/statm), for the benchmarks that show
// whether memory stays flat over their runs.
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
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

// The resident memory in kB split as /proc/self/status splits it: anonymous pages (the heap and the
// stacks) and pages of mapped files (the program's code, and any file it maps to read), which the
// system can drop and read again.
struct ResidentKb {
    long anon = 0;
    long file = 0;
};

inline ResidentKb residentParts() {
    ResidentKb r;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            long kb = 0;
            if (std::sscanf(line, "RssAnon: %ld", &kb) == 1)
                r.anon = kb;
            else if (std::sscanf(line, "RssFile: %ld", &kb) == 1)
                r.file = kb;
        }
        std::fclose(f);
    }
    return r;
}

// The heap that the program holds, and the free room the allocator keeps in it for later (it is
// resident as well): what resident memory holds besides code and mapped files.
struct HeapKb {
    long inUse = 0;
    long free = 0;
};

inline HeapKb heapKb() {
    const struct mallinfo2 m = mallinfo2();
    return {long(m.uordblks + m.hblkhd) / 1024, long(m.fordblks) / 1024};
}

// The minor page faults of this process so far: each is a page that the system had to map (and
// zero) for it, which costs real time beside the instructions.
inline long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}
