// Fuzz target: the older DIGI driver's answers (digid.dat) through the processor.
#include "lezerfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LezerFuzz fuzz(false);
    fuzz.Boek(data, size);
    return 0;
}
