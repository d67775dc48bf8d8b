// Fuzz target: the newer DIGI driver's answers (receive.dat) through the processor.
#include "lezerfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LezerFuzz fuzz(true);
    fuzz.Boek(data, size);
    return 0;
}
