// No resident driver: the state of a machine on which the FM driver was never
// loaded. The game detects its absence and makes no requests; the requests
// still answer, doing nothing, should anything call them.
#include "music/platform/fm_driver.h"

namespace fm {

const char* residentIdentification() { return nullptr; }
void initialise() {}
void setSongTable(const Piece*, int) {}
void start() {}
void fadeOut(int) {}
void stop() {}
void release() {}
void pauseTicks(int) {}

}  // namespace fm
